// The frame around the screens: the status bar along the bottom edge, the
// stars of the starfield, the field's space picture and the star sky
// picture, and the farewell.
#pragma once

#include "state/game_state.h"

namespace vp {

void drawStatusBar(const GameState& g);
// n points at random in the w x h area from (x, y), each from two random
// numbers, x first; their colours run 0, 1 ... 15, 1 ... 15.
void scatterStars(int n, int x, int y, int w, int h);
// n stars across the screen between lines 60 and 329.
void drawStarfield(int n);
void showFarewell();

}  // namespace vp
