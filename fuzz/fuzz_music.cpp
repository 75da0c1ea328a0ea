// Music strings as any bytes: the parser gives at most one note per byte,
// each of a finite, non-negative length that sounds no longer than it
// lasts, keeps its carried-over settings in their ranges, and the player
// schedules the notes without trouble.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/core/music.h"

using namespace platform;

namespace {

void checkSettings(const MusicSettings& s) {
    VP_FUZZ_CHECK(s.tempo >= 32 && s.tempo <= 255);
    VP_FUZZ_CHECK(s.length >= 1 && s.length <= 64);
    VP_FUZZ_CHECK(s.octave >= 0 && s.octave <= 6);
    VP_FUZZ_CHECK(s.articulationEighths >= 6 && s.articulationEighths <= 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const Text music(reinterpret_cast<const char*>(data), size);
    MusicSettings s;
    // Twice, so that the second parse starts from what the first left.
    for (int round = 0; round < 2; ++round) {
        std::vector<ParsedNote> notes = parseMusic(music, s);
        VP_FUZZ_CHECK(notes.size() <= size);
        for (const ParsedNote& n : notes) {
            VP_FUZZ_CHECK(std::isfinite(n.totalSeconds) && n.totalSeconds > 0 && n.totalSeconds < 1000);
            VP_FUZZ_CHECK(std::isfinite(n.soundSeconds) && n.soundSeconds >= 0 && n.soundSeconds <= n.totalSeconds);
            VP_FUZZ_CHECK(n.frequency == 0 || (n.frequency > 15 && n.frequency < 20000));
        }
        checkSettings(s);
    }

    platform::headless::Config c;
    c.idleLimitSeconds = 1e9;  // a long foreground tune is no stuck game
    platform::headless::start(c);
    playMusic(music);
    playMusic(music);
    playTone(880, 2);
    checkSettings(musicSettings());
    return 0;
}
