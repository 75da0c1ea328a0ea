// The browser edition's backend.  The page's events are queued by the
// project's JS library (library_ploxter.js) as they arrive and drained here,
// inside pumpEvents: no event handler ever calls into the program, which may
// be unwound (ASYNCIFY) in the middle of a polling loop.  Every wait of the
// game becomes a yield to the browser that an event ends at once.
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/keys.h"
#include "platform/core/picture.h"
#include "platform/web/browser_storage.h"

extern "C" {
// Provided by the page's libraries (library_*.js); the ones marked async
// unwind the program and resume it later (ASYNCIFY_IMPORTS).
double vp_start_seconds_since_midnight();
int vp_next_event(int* record);  // the kind, 0 when the queue is empty
void vp_wait_event(int millis);  // async: until an event is queued or millis pass
void vp_wait_frame();            // async: until the next animation frame
void vp_present(const std::uint32_t* rgba);
void vp_play_sound(double frequency, double startMicros, double delayMicros, double durationMicros, int tone);
int vp_open_storage();  // async: 1 if the folder is kept by the browser
void vp_key_taken(const char* bytes, int length);
void vp_say_aside(const char* text);                    // a line in the page's notice, not on the picture
int vp_access_modes();                                  // the page's switches: 1 keyboard mode, 2 speech
void vp_say(const char* text, int instead, int modes);  // modes as vp_access_modes
void vp_places(int count, int index);
void vp_subtitle(const char* text);                 // words beside the picture, empty: none
int vp_report_ask(const char* question, int wait);  // async with `wait`: the answer's length
void vp_report_take(char* to);                      // the answer, as long as vp_report_ask said
int vp_practice_rounds();                           // 1: the parents' panel asks for practice rounds
void vp_finished(int exitCode);
}

namespace platform::web {

namespace {

// The event records of library_ploxter.js.
enum EventKind { kKey = 1, kMove = 2, kButtons = 3, kExpose = 4, kModes = 5, kEnter = 6 };

AccessModes modesOf(int bits) { return {.keyboard = (bits & 1) != 0, .speech = (bits & 2) != 0}; }

const char* const kFolder = "/ploxter";
const char* const kDefaults = "/defaults";

// A polling loop that never waits must still let the page breathe, or no
// event could ever reach it; this long without a yield is the most a loop
// may run.
constexpr double kLongestBusyMillis = 100;

// Hands a key the page reported to the core: a named key by its place in
// the key table (1-based, as the page's script has the table), with Shift
// or without, or a typed character as its code point.  The bytes the game
// got, empty if none.
Text pressKey(int named, int codePoint, bool shift) {
    const auto table = keys::named();
    if (named > 0 && named <= static_cast<int>(table.size())) return core::pushNamedKey(table[named - 1].name, shift);
    if (named != 0) return {};
    return core::pushCharacter(static_cast<char32_t>(codePoint));
}

class Page final : public Backend {
public:
    Page() : startMillis_(emscripten_get_now()) {
        startSeconds_ = vp_start_seconds_since_midnight();
        lastYield_ = startMillis_;
    }

    std::uint64_t nowMicros() override {
        return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - startMillis_) * 1000.0));
    }
    double startSecondsSinceMidnight() override { return startSeconds_; }

    void pumpEvents(int waitMillis) override {
        if (drain()) return;
        if (waitMillis > 0) {
            yieldFor(waitMillis);
        } else if (emscripten_get_now() - lastYield_ > kLongestBusyMillis) {
            yieldFor(0);
        }
    }

    void sleepUntil(std::uint64_t micros) override {
        for (;;) {
            drain();
            core::presentIfChanged();  // the pointer moves while the game sleeps
            const std::uint64_t now = nowMicros();
            if (now >= micros) return;
            yieldFor(static_cast<int>((micros - now + 999) / 1000));
        }
    }

    void waitFrame() override {
        vp_wait_frame();
        lastYield_ = emscripten_get_now();
    }

    void present(const std::uint8_t* pixels, bool pointer, int px, int py) override {
        // ImageData holds bytes R, G, B, A: on a little-endian word that is
        // A B G R from the top.
        composePicture(pixels, pointer, px, py, rgba_.data(), kScreenWidth, [](std::uint32_t rgb) {
            return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        });
        vp_present(rgba_.data());
    }

    void playSound(const SoundSegment& s) override {
        const double delay = static_cast<double>(s.startMicros) - static_cast<double>(nowMicros());
        vp_play_sound(s.frequency, static_cast<double>(s.startMicros), delay, static_cast<double>(s.durationMicros),
                      s.tone ? 1 : 0);
    }

    Storage& storage() override { return storage_; }
    BrowserStorage& browserStorage() { return storage_; }

    void sayAside(const Utf8& message) override { vp_say_aside(message.bytes().c_str()); }
    void showSubtitle(const Utf8& subtitle) override { vp_subtitle(subtitle.bytes().c_str()); }
    bool practiceRoundsAsked() override { return vp_practice_rounds() != 0; }

    void say(const std::string& text, bool instead) override {
        const AccessModes m = accessModes();
        vp_say(text.c_str(), instead ? 1 : 0, (m.keyboard ? 1 : 0) | (m.speech ? 2 : 0));
    }
    bool tabLeavesPicture() override { return true; }
    void placesChanged(int count, int index) override { vp_places(count, index); }

private:
    void yieldFor(int millis) {
        vp_wait_event(millis);
        lastYield_ = emscripten_get_now();
        drain();
    }

    // Hands every queued event to the core; true if there was one.
    bool drain() {
        int r[3];
        bool any = false;
        for (int kind; (kind = vp_next_event(r)) != 0;) {
            any = true;
            switch (kind) {
            case kKey: {
                const Text k = pressKey(r[0], r[1], r[2] != 0);
                if (!k.empty()) vp_key_taken(k.data(), static_cast<int>(k.size()));
                break;
            }
            case kMove: core::movePointer(r[0], r[1]); break;
            case kButtons: core::pushMouseButtons(r[0], r[1], r[2]); break;
            case kExpose: core::requestPresent(); break;
            case kModes: setAccessModes(modesOf(r[0])); break;
            case kEnter: core::enterPlaces(r[0] != 0); break;
            default: break;
            }
        }
        return any;
    }

    BrowserStorage storage_;
    double startMillis_;
    double startSeconds_ = 0;
    double lastYield_ = 0;
    std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_{};
};

std::unique_ptr<Page> g_page;

// Copies each default file the folder lacks: a first visit starts from the
// files of a fresh installation, later visits keep what the game wrote.
// Stored only where storage still has none, so that a tab opened beside
// a first one never writes its defaults over that one's saves.
void seedMissingFiles(BrowserStorage& storage, bool kept) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kDefaults, ec)) {
        const fs::path target = fs::path(kFolder) / entry.path().filename();
        if (fs::exists(target, ec)) continue;
        if (!fs::copy_file(entry.path(), target, ec))
            std::fprintf(stderr, "VIREZI-PLOXTER: cannot copy %s\n", entry.path().c_str());
        else if (kept) storage.keepIfMissing(target.c_str());
    }
}

}  // namespace

void start() {
    // The page's machine starts with a mask that grants nothing, so that a
    // file the game makes could never be read back: files get what they
    // get on a desktop.
    ::umask(022);
    const bool kept = vp_open_storage() != 0;
    g_page = std::make_unique<Page>();
    seedMissingFiles(g_page->browserStorage(), kept);
    if (::chdir(kFolder) != 0) std::perror("VIREZI-PLOXTER: chdir");
    installBackend(g_page.get());
    setAccessModes(modesOf(vp_access_modes()));
}

void finish(int exitCode) { vp_finished(exitCode); }

std::string askReportModule(const std::string& question) {
    std::string answer(static_cast<size_t>(std::max(0, vp_report_ask(question.c_str(), 1))), '\0');
    vp_report_take(answer.data());
    return answer;
}

void tellReportModule(const std::string& message) { vp_report_ask(message.c_str(), 0); }

}  // namespace platform::web
