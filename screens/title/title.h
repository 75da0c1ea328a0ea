// The title screen, the version banner and the big slanted lettering.
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "ui/bitmap_text.h"

namespace vp {

void showTitleScreen();
// The parts of the title, for tests and tools: the frame with its lettering,
// and the ring of letters below it, turned until a key or a mouse press, or
// until its horizontal radius has run from 300 through zero to -184 (484
// frames), or until maxFrames frames are shown.  Returns the frame it ended
// in.
constexpr int kTitleFrames = 484;
void drawTitleFrame();
int turnTitleRing(int maxFrames);
void drawVersionBanner();
void drawBigLettering(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int topColour, int leftColour,
                      int rightColour);

}  // namespace vp
