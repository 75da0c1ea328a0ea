// The machine's view of the world outside the game: the wall clock, the
// operating system's random source, messages and words beside the picture,
// the page's switch.
#include <stddef.h>  // before sys/random.h, which needs size_t in the page
#include <sys/random.h>

#include <cstdio>
#include <ctime>

#include "platform/core/backend.h"
#include "platform/platform.h"

namespace platform {

namespace {

WallClock systemWallClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    WallClock c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec;
    c.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    return c;
}

std::uint64_t systemRandom() {
    // getentropy is the getrandom system call on Linux and the browser's
    // crypto.getRandomValues in the page.
    std::uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
        // No source at all: the time, which still differs between games.
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        bits = static_cast<std::uint64_t>(t.tv_sec) * 1000000007u ^ static_cast<std::uint64_t>(t.tv_nsec);
    }
    return bits;
}

void toStderr(const Utf8& message) { std::fprintf(stderr, "VIREZI-PLOXTER: %s\n", message.bytes().c_str()); }

}  // namespace

WallClock Backend::wallClock() { return systemWallClock(); }
std::uint64_t Backend::systemRandomBits() { return systemRandom(); }
void Backend::sayAside(const Utf8& message) { toStderr(message); }

// Also before a backend is installed (the program's commands have none).
WallClock wallClock() { return currentBackend() ? currentBackend()->wallClock() : systemWallClock(); }
std::uint64_t systemRandomBits() { return currentBackend() ? currentBackend()->systemRandomBits() : systemRandom(); }
void sayAside(const Utf8& message) {
    if (currentBackend()) currentBackend()->sayAside(message);
    else toStderr(message);
}

void setSubtitle(const Utf8& subtitle) {
    if (currentBackend()) currentBackend()->showSubtitle(subtitle);
}
bool practiceRoundsAsked() { return currentBackend() && currentBackend()->practiceRoundsAsked(); }

}  // namespace platform
