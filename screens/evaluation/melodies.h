// The melodies after the result screens.
#pragma once

#include <array>

#include "state/game_state.h"

namespace vp {

// Played in the foreground: each returns when its melody has ended.
extern const std::array<const char*, 14> kWinMelodies;
extern const std::array<const char*, 6> kLoseMelodies;
// Five strings in a row; the first switches to background play.
extern const std::array<const char*, 5> kDrawTune;

void playWinMelody(GameState& g);   // foreground
void playLoseMelody(GameState& g);  // foreground
void playDrawTune();                // queued behind; returns at once

}  // namespace vp
