// The frame around the screens: the status bar along the bottom edge, the
// starfield, and the farewell.
#pragma once

#include "state/game_state.h"

namespace vp {

void drawStatusBar(const GameState& g);
// n points of the colours 0, 1 ... 15, 1 ... 15 between lines 60 and 329.
void drawStarfield(int n);
void showFarewell();

}  // namespace vp
