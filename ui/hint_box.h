// The one-second notice that tells a player why an input was refused.
#pragma once

#include "state/game_state.h"

namespace vp {

namespace hint {
constexpr int kFiveDigits = 1;
constexpr int kRange10000 = 2;
constexpr int kEightLetters = 3;
constexpr int kRange15000 = 4;
}  // namespace hint

// Every caller passes (30, 100, 450, 23, 9, code).  Codes outside 1-4 show
// the empty box, silently, for the same second.
void showHintBox(int x, int y, int w, int h, int colour, int code);

// A file the game could not save: the hint box's frame and place in red,
// the file's name and "nicht gespeichert !", the hint tone, two seconds
// (or until a key), then the screen exactly as it was.
void showNotSavedNotice(const Text& fileName);

}  // namespace vp
