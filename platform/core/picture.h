// The picture as a display shows it: each colour index in its palette
// colour, and the pointer drawn over the picture, never into it.  Shared by
// every backend that has a screen, so the pointer looks the same in each.
#pragma once

#include <cstdint>

#include "platform/core/palette.h"
#include "platform/platform.h"

namespace platform {

// The pointer as it was drawn on screens of its day: an arrow, 1 = black
// edge, 2 = white inside, its tip at the pointer's position.
constexpr const char* kPointerArrow[] = {
    "1",         "11",         "121",     "1221",     "12221",    "122221",    "1222221",   "12222221",
    "122222221", "1222211111", "1221221", "121 1221", "11  1221", "1    1221", "     1221", "      11",
};

// Writes the 640x350 picture into `out` (rows `stride` pixels apart), each
// pixel as pack(0xRRGGBB).
template <class Pack>
void composePicture(const std::uint8_t* pixels, bool pointer, int pointerX, int pointerY, std::uint32_t* out,
                    int stride, Pack pack) {
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = pack(kPalette[i]);
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint32_t* row = out + y * stride;
        const std::uint8_t* src = pixels + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[src[x] & 15];
    }
    if (!pointer) return;
    const std::uint32_t black = pack(0x000000), white = pack(0xFFFFFF);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; kPointerArrow[j][i]; ++i) {
            const int x = pointerX + i, y = pointerY + j;
            if (x >= kScreenWidth || y >= kScreenHeight || kPointerArrow[j][i] == ' ') continue;
            out[y * stride + x] = kPointerArrow[j][i] == '1' ? black : white;
        }
}

}  // namespace platform
