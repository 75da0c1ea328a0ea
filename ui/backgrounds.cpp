#include "ui/backgrounds.h"

#include <initializer_list>

#include "platform/platform.h"
#include "ui/bitmap_text.h"

namespace vp {

namespace {

// A tile as its bytes stand in the table of tiles.
Text bytes(std::initializer_list<unsigned char> list) { return Text(list.begin(), list.end()); }

// Four bytes a tile row, one per colour plane: blue, green, red, bright.
const Text kTiles[21] = {
    bytes({65, 21}),
    bytes({85}),
    bytes({85, 170}),
    bytes({35, 182}),
    bytes({85, 170, 85}),
    bytes({0, 0, 0, 8, 0, 0, 8, 8, 10, 3, 3}),
    bytes({0, 0, 0, 64, 0, 4, 0, 0, 0, 64}),
    bytes({0, 98, 64, 16, 86, 20, 65}),
    bytes({17, 37, 152, 0}),
    bytes({255, 0, 255, 0, 255, 255}),
    bytes({0, 0, 36, 66, 0, 2}),
    bytes({85, 85, 255, 255}),
    bytes({85, 85, 119, 221}),
    bytes({208, 168}),
    bytes({65, 76, 0, 32, 100, 164}),
    bytes({64, 66, 2, 68, 64}),
    bytes({0, 0, 102}),
    bytes({85, 180, 32}),
    bytes({66, 66, 66, 66}),
    bytes({36, 0, 169, 38}),
    bytes({4, 4, 0, 2, 8}),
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

void drawLettering(const GameState& g, const Text& text, TextCoord xAt, TextCoord yAt, int dx, int dy, int colour) {
    std::int16_t& x = xAt.value();
    std::int16_t& y = yAt.value();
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
    xAt.writeBack();
    yAt.writeBack();
}

}  // namespace vp
