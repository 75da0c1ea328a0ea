// The melodies after the result screens.
#pragma once

#include "frame/game_state.h"

namespace vp {

void playWinMelody(GameState& g);   // foreground
void playLoseMelody(GameState& g);  // foreground
void playDrawTune();                // queued behind; returns at once

}  // namespace vp
