#include "ui/backgrounds.h"

#include "platform/platform.h"
#include "ui/bitmap_text.h"

namespace vp {

namespace {

// Four bytes a tile row, one per colour plane: blue, green, red, bright.
const Text kTiles[21] = {
    Text{65, 21},
    Text{85},
    Text{85, static_cast<char>(170)},
    Text{35, static_cast<char>(182)},
    Text{85, static_cast<char>(170), 85},
    Text{0, 0, 0, 8, 0, 0, 8, 8, 10, 3, 3},
    Text{0, 0, 0, 64, 0, 4, 0, 0, 0, 64},
    Text{0, 98, 64, 16, 86, 20, 65},
    Text{17, 37, static_cast<char>(152), 0},
    Text{static_cast<char>(255), 0, static_cast<char>(255), 0, static_cast<char>(255), static_cast<char>(255)},
    Text{0, 0, 36, 66, 0, 2},
    Text{85, 85, static_cast<char>(255), static_cast<char>(255)},
    Text{85, 85, 119, static_cast<char>(221)},
    Text{static_cast<char>(208), static_cast<char>(168)},
    Text{65, 76, 0, 32, 100, static_cast<char>(164)},
    Text{64, 66, 2, 68, 64},
    Text{0, 0, 102},
    Text{85, static_cast<char>(180), 32},
    Text{66, 66, 66, 66},
    Text{36, 0, static_cast<char>(169), 38},
    Text{4, 4, 0, 2, 8},
};

}  // namespace

Text buildBackgroundTile(const GameState& g) {
    for (int v = 0; v <= 20; ++v)
        if (g.settings.background == std::to_string(v)) return kTiles[v];
    return {};
}

void fillBackground(const GameState& g, int x, int y, int border) {
    const int v = numericValue(g.settings.background);
    if (v > 20) {
        // Above 35 there is no colour of the palette left: such a value
        // (from a damaged file) paints black rather than a wrapped colour.
        platform::floodFill(x, y, v - 20 <= 15 ? v - 20 : 0, border);
    } else {
        // No tile (a negative value, or no number): the empty tile, black.
        platform::floodFillTile(x, y, buildBackgroundTile(g), border);
    }
}

void drawLettering(const GameState& g, const Text& text, std::int16_t& x, std::int16_t& y, int dx, int dy,
                   int colour) {
    const Text& style = g.settings.lettering;
    std::int16_t xm = static_cast<std::int16_t>(x - 1), ym = static_cast<std::int16_t>(y - 1);
    std::int16_t xp = static_cast<std::int16_t>(x + 1), yp = static_cast<std::int16_t>(y + 1);
    const bool white = (colour == 15);
    if (style == "1") {
        drawText8x14(text, xm, ym, dx, dy, 8);
        drawText8x14(text, xp, yp, dx, dy, 15);
        drawText8x14(text, x, y, dx, dy, white ? 7 : colour);
    } else if (style == "2") {
        drawText8x14(text, xp, yp, dx, dy, 8);
        drawText8x14(text, xm, ym, dx, dy, 15);
        drawText8x14(text, x, y, dx, dy, white ? 7 : colour);
    } else if (style == "3") {
        drawText8x14(text, xm, ym, dx, dy, 8);
        drawText8x14(text, xp, yp, dx, dy, 8);
        drawText8x14(text, x, y, dx, dy, 15);
    } else if (style == "4") {
        drawText8x14(text, xp, yp, dx, dy, 7);
        drawText8x14(text, xm, ym, dx, dy, 8);
        drawText8x14(text, x, y, dx, dy, 15);
    }
}

void drawLettering(const GameState& g, const Text& text, int x, int y, int dx, int dy, int colour) {
    std::int16_t x16 = static_cast<std::int16_t>(x), y16 = static_cast<std::int16_t>(y);
    drawLettering(g, text, x16, y16, dx, dy, colour);
}

}  // namespace vp
