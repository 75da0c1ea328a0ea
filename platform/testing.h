// What tests and tools look into or set on the machine, beyond what the
// game itself uses: the picture, the generator's state, the pointer
// counter, the text screen's cells, a full disk.  Game code includes platform.h only.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

bool inGraphicsMode();
// The picture as drawn, one byte per pixel, row after row (to write it,
// platform::PixelWriter).
const std::uint8_t* framebuffer();
int getPixel(int x, int y);  // 0 outside the screen
// The character of one text cell (row, column 1-based).
std::uint8_t textCellChar(int row, int column);

std::uint32_t randomState();
void setRandomState(std::uint32_t state);
// seedRandom as if the clock read `seconds`.
void seedRandomWith(double seconds);

int pointerCounter();
bool pointerVisible();  // the counter is 0

// A full disk for the POSIX storage's writes: after `bytes` more bytes
// every write fails as on a full disk (the one that reaches the limit
// writes short); -1 lifts it.
void limitWritesForTests(long long bytes);

}  // namespace platform
