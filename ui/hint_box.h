// The one-second notice that tells a player why an input was refused.
#pragma once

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

}  // namespace vp
