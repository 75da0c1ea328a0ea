// The music-macro notation as the player reads it: the notes of a string
// and the settings that carry over from one string to the next.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace platform {

struct MusicSettings {
    int tempo = 120;
    int length = 4;
    int octave = 4;
    bool foreground = true;
    int articulationEighths = 7;  // of each note's length that sounds
};

struct ParsedNote {
    double frequency = 0;  // 0: a rest
    double soundSeconds = 0;
    double totalSeconds = 0;
};

// Parses `music` with and into `settings` (which carry over).
std::vector<ParsedNote> parseMusic(const Text& music, MusicSettings& settings);

// The player's carried-over settings now, for tests.
MusicSettings musicSettings();

}  // namespace platform
