// The title screen, the version banner and the big slanted lettering.
#pragma once

#include <cstdint>

#include "frame/game_state.h"

namespace vp {

void showTitleScreen();
void drawVersionBanner();
void drawBigLettering(const Text& text, std::int16_t& x, std::int16_t& y, int dx, int dy, int topColour,
                      int leftColour, int rightColour);
void drawBigLettering(const Text& text, int x, int y, int dx, int dy, int topColour, int leftColour,
                      int rightColour);

}  // namespace vp
