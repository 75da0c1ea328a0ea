// Shared by the fuzz targets: a private folder as the current directory, so
// the readers are fuzzed through the very files they open, and a fresh
// headless machine for the screens that consume what was read.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "tests/fixture.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp::fuzz {

// In memory where the system offers it: the game syncs every file it
// writes, and on a disk those syncs took most of each input's time.  The
// folder goes when the run ends.
inline void enterScratchFolder() {
    static bool done = [] {
        static char inMemory[] = "/dev/shm/vp-fuzz-XXXXXX";
        static char onDisk[] = "/tmp/vp-fuzz-XXXXXX";
        static char* made = mkdtemp(inMemory);
        if (!made) made = mkdtemp(onDisk);
        if (!made || chdir(made) != 0) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return true;
    }();
    (void)done;
}

inline void writeFile(const char* name, const std::uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// A machine as the game has it after start-up: graphics, pointer shown,
// no scripted input (the first wait for input ends the run).
inline void freshMachine() {
    platform::headless::Config c;
    c.idleLimitSeconds = 1;
    fixture::freshMachine(c);
}

using fixture::defaultState;

inline bool contains(const Text& s, const char* part) { return s.find(part) != Text::npos; }

#define VP_FUZZ_CHECK(cond)                                                                \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

}  // namespace vp::fuzz
