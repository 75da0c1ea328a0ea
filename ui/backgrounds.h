// The chosen background of the calculation field and the setup preview,
// and the four lettering styles of the task texts.
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "ui/bitmap_text.h"

namespace vp {

// The tile of the current `background` setting ("0" to "20"); empty for
// any other value.
Text buildBackgroundTile(const GameState& g);
// Fills the region around (x, y) bounded by `border` with the current
// background: a tile for 0-20, the plain colour value - 20 above 20.
void fillBackground(const GameState& g, int x, int y, int border);
// Draws the text three times in the current `lettering` style; x and y come
// back advanced past it (unchanged for an unknown style, which draws
// nothing).
void drawLettering(const GameState& g, const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);

}  // namespace vp
