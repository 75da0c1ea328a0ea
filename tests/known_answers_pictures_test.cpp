// Pixels of the result pictures, the status bar, the starfield and the
// farewell, worked out from their coordinates and colours as written, so
// that a golden image regenerated over a fault cannot hide it.  Outlines of
// ellipses and arcs may fall a pixel either way; the points below lie well
// inside the filled shapes, or on straight lines and boxes, which are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screens/evaluation/pictures.h"
#include "tests/reference.h"
#include "tests/support.h"
#include "ui/scenery.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

struct Probe {
    int x, y, colour;
};

// The tall backdrop of the result screens: the tile with the code 3 puts
// blue at x mod 8 = 6 and 7 and black elsewhere.
void drawBackdrop() {
    drawPanel3D(0, 63, 639, 263, 7, 1, 1);
    drawPanel3D(5, 67, 629, 255, 8, 1, 0);
    floodFillTile(100, 100, Text(1, '\x03'), 7);
}
int backdrop(int x) { return x % 8 >= 6 ? 1 : 0; }

TEST(KnownPictures, FillsAndStraightEdgesWhereTheirShapesPutThem) {
    struct Picture {
        const char* name;
        int kind;  // 0 winner, 1 loser, 2 balance
        int n;
        std::vector<Probe> probes;
    };
    // clang-format off
    const Picture pictures[] = {
        {"face", 0, 1,
         {{300, 120, 14}, {175, 140, 5}, {425, 140, 5}, {210, 150, 1}, {390, 150, 1}, {300, 240, 15},
          {285, 240, 8}, {325, 250, 8}, {260, 250, 0}, {300, 200, 2}, {300, 190, 2}, {280, 200, 0},
          {320, 200, 0}, {100, 200, backdrop(100)}, {455, 200, backdrop(455)}}},
        {"van", 0, 2,
         {{150, 250, 8}, {500, 250, 8}, {300, 200, 2}, {100, 150, 2}, {580, 230, 2}, {390, 120, 7}, {420, 130, 7},
          {300, 250, 2}, {300, 90, backdrop(300)}, {303, 90, backdrop(303)}}},
        {"fish", 0, 3,
         {{230, 200, 9}, {200, 230, 9}, {400, 200, 9}, {500, 200, 6}, {150, 170, 8}, {330, 135, 11},
          {290, 205, 7}, {30, 200, backdrop(30)}}},
        {"head", 0, 4,
         {{200, 150, 8}, {400, 120, 8}, {150, 200, 7}, {450, 200, 7}, {300, 260, 0}, {210, 240, 0}, {300, 190, 2},
          {285, 190, 11}, {280, 190, 0}, {225, 160, 5}, {225, 145, 1}, {375, 145, 1}, {120, 130, 3}, {470, 140, 3}}},
        {"flying disc", 0, 5, {{100, 200, 11}, {400, 210, 11}, {250, 170, 7}, {250, 200, 7}, {139, 100, 2}}},
        {"floppy disk", 0, 6,
         {{300, 200, 0}, {200, 250, 8}, {300, 280, 0}, {340, 220, 0}, {440, 147, 0}, {200, 125, 7}, {345, 125, 7},
          {200, 120, 0}, {200, 130, 0}, {340, 140, 0}, {160, 107, 7}, {150, 300, 8}}},
        {"house", 0, 7,
         {{250, 250, 8}, {430, 280, 8}, {300, 150, 6}, {300, 190, 6}, {215, 145, 7}, {190, 230, 14}, {300, 230, 14},
          {410, 230, 14}, {190, 270, 14}, {300, 270, 14}, {395, 280, 2}, {160, 220, 14}, {150, 250, 7}}},
        {"triangle", 0, 8,
         {{300, 220, 7}, {300, 235, 1}, {250, 230, 1}, {250, 170, 11}, {350, 170, 11}, {285, 195, 11},
          {315, 195, 11}, {280, 190, 10}, {255, 260, 5}, {230, 275, 5}, {345, 260, 5}, {370, 275, 5},
          {240, 260, backdrop(240)}}},
        {"frog", 0, 9,
         {{300, 150, 2}, {300, 200, 1}, {200, 125, 14}, {400, 125, 14}, {60, 300, 2}, {540, 300, 2}, {130, 270, 9},
          {470, 270, 9}}},
        {"calculator", 0, 11,
         {{235, 110, 8}, {400, 290, 8}, {240, 125, 3}, {300, 150, 7}, {380, 150, 0}, {382, 150, 7}, {248, 215, 0},
          {285, 218, 0}, {385, 278, 0}, {385, 188, 4}, {335, 188, 4}, {230, 100, 8}}},
        {"clock", 0, 12, {{250, 250, 8}, {250, 205, 10}, {320, 150, 11}, {400, 280, 0}, {320, 205, 1}, {320, 212, 1}}},
        {"long fish", 0, 13, {{230, 200, 2}, {300, 230, 2}, {500, 247, 2}, {240, 178, 1}, {80, 190, 8}, {300, 252, 15}}},
        {"oval", 0, 14,
         {{320, 210, 7}, {100, 205, 7}, {540, 220, 7}, {320, 260, 4}, {320, 250, 4}, {250, 258, 4}, {320, 249, 8},
          {320, 251, 8}, {200, 160, 0}, {440, 160, 0}, {260, 155, 15}, {380, 155, 15}, {250, 110, 4}, {390, 110, 4}}},
        {"arrow", 1, 1,
         {{245, 200, 4}, {145, 110, 4}, {200, 140, 4}, {245, 270, 4}, {130, 120, 14}, {200, 130, 14}, {450, 285, 2},
          {450, 200, 3}, {430, 200, 14}, {450, 240, 14}, {180, 200, backdrop(180)}}},
        {"three marks", 1, 2,
         {{450, 285, 2}, {450, 170, 3}, {280, 285, 2}, {280, 170, 3}, {120, 285, 2}, {120, 170, 3}, {100, 170, 14},
          {300, 270, 14}, {200, 170, backdrop(200)}}},
        {"one mark", 1, 3, {{300, 170, 4}, {200, 140, 4}, {300, 120, 11}, {300, 285, 13}}},
        {"balance", 2, 0,
         {{290, 300, 7}, {290, 200, 7}, {150, 125, 7}, {430, 125, 7}, {290, 100, 7}, {290, 125, 9}, {480, 210, 2},
          {100, 210, 2}, {60, 200, 8}, {520, 200, 8}, {220, 310, 14}, {300, 310, 14}}},
    };
    // clang-format on
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        freshMachine();
        drawBackdrop();
        setRandomState(20240607);  // the stars of the flying disc
        if (p.kind == 0) drawWinPicture(p.n);
        else if (p.kind == 1) drawLosePicture(p.n);
        else drawBalancePicture();
        for (const Probe& q : p.probes) EXPECT_EQ(px(q.x, q.y), q.colour) << "at (" << q.x << ", " << q.y << ")";
    }
}

// A small reference renderer of the 8x8 and 8x14 fonts' bit patterns, with
// the narrow side bearings for the proportional step, into a picture of
// its own.
class Canvas {
public:
    Canvas() : pixels_(kScreenWidth * kScreenHeight, 0) {}
    void set(int x, int y, int c) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) pixels_[y * kScreenWidth + x] = c;
    }
    int at(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
    void box(int x1, int y1, int x2, int y2, int c) {
        for (int x = x1; x <= x2; ++x) set(x, y1, c), set(x, y2, c);
        for (int y = y1; y <= y2; ++y) set(x1, y, c), set(x2, y, c);
    }
    void fill(int x1, int y1, int x2, int y2, int c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, c);
    }
    // Left and top in a, bottom and right in b, in this order.
    void panel(int x, int y, int w, int h, int fillColour, bool raised) {
        const int a = raised ? 15 : 8, b = raised ? 8 : 15;
        fill(x, y, x + w, y + h, fillColour);
        for (int i = y; i <= y + h; ++i) set(x, i, a);
        for (int i = x; i <= x + w; ++i) set(i, y, a);
        for (int i = x; i <= x + w; ++i) set(i, y + h, b);
        for (int i = y; i <= y + h; ++i) set(x + w, i, b);
    }
    // 8x8 glyphs, each row on `lines` screen lines; proportional if asked.
    void text8x8(const std::string& t, int x, int y, int dx, int c, int lines, bool proportional) {
        for (size_t i = 0; i < t.size(); ++i) {
            const std::uint8_t* g = romFont8x8Glyph(static_cast<unsigned char>(t[i]));
            for (int r = 0; r < 8; ++r)
                for (int col = 0; col < 8; ++col)
                    if (g[r] & (0x80 >> col))
                        for (int l = 0; l < lines; ++l) set(x + col, y + lines * r + l, c);
            x += dx;
            if (proportional) x -= narrow(t[i]) + (i + 1 < t.size() ? narrow(t[i + 1]) : 0);
        }
    }

private:
    static int narrow(char ch) {
        static const int kTable[96] = {
            2, 1, 1, 1, 1, 1, 0, 2, 2, 2, 1, 2, 3, 1, 2, 1,  // space ... slash
            0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 0,  // digits ... ?
            0, 0, 1, 1, 0, 1, 0, 0, 0, 2, 1, 1, 1, 0, 0, 0,  // @ A-O
            1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0,  // P-Z ...
            2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 0, 1, 1,  // ` a-o
            1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0,  // p-z ...
        };
        const int code = static_cast<unsigned char>(ch);
        return code >= 32 && code <= 122 ? kTable[code - 32] : 0;
    }
    std::vector<int> pixels_;
};

::testing::AssertionResult screenIs(const Canvas& want, int y1 = 0, int y2 = kScreenHeight - 1,
                                    const std::vector<Probe>& skipAround = {}) {
    int wrong = 0;
    std::string first;
    for (int y = y1; y <= y2; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            bool skip = false;
            for (const Probe& s : skipAround) skip |= std::abs(x - s.x) <= 2 && std::abs(y - s.y) <= 2;
            if (skip || px(x, y) == want.at(x, y)) continue;
            if (!wrong++)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(px(x, y)) +
                        ", not " + std::to_string(want.at(x, y));
        }
    if (!wrong) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, the first " << first;
}

TEST(KnownScenery, StatusBarPanelsNamesAndNumbers) {
    struct Case {
        int players;
        int max1;
    };
    for (const Case c : {Case{2, 100}, Case{1, 10000}}) {
        SCOPED_TRACE(c.players);
        freshMachine();
        GameState g = defaultState();
        g.playerCount = static_cast<std::int16_t>(c.players);
        g.maxNumbers[0] = static_cast<std::int16_t>(c.max1);
        drawStatusBar(g);
        Canvas want;
        want.panel(0, 331, 639, 18, 7, true);
        want.panel(3, 333, 633, 14, 7, false);
        // Shadows first, one pixel down and to the right, then the faces.
        want.text8x8("1:Anna", 41, 337, 15, 8, 1, true);
        want.text8x8(std::to_string(c.max1), 211, 337, 15, 8, 1, true);
        want.text8x8("1:Anna", 40, 336, 15, 12, 1, true);
        want.text8x8(std::to_string(c.max1), 210, 336, 15, 14, 1, true);
        if (c.players == 2) {
            want.text8x8("2:Otto", 351, 337, 15, 8, 1, true);
            want.text8x8("50", 521, 337, 15, 8, 1, true);
            want.text8x8("2:Otto", 350, 336, 15, 10, 1, true);
            want.text8x8("50", 520, 336, 15, 14, 1, true);
        }
        EXPECT_TRUE(screenIs(want));
        EXPECT_EQ(px(639, 331), 8) << "the right edge is drawn after the top";
        EXPECT_EQ(px(0, 349), 8) << "the bottom edge is drawn after the left";
    }
}

// The points of the starfield and of the farewell from the generator as
// written; a later point covers an earlier one.
TEST(KnownScenery, StarfieldPointsAndColours) {
    freshMachine();
    setRandomState(0x2A5F31);
    drawStarfield(300);
    Canvas want;
    ref::Generator r{0x2A5F31};
    int c = 0;
    for (int k = 1; k <= 300; ++k) {
        if (c == 16) c = 1;
        const double x = 640 * r.next();
        const double y = 60 + 269 * r.next();
        want.set(ref::roundEven(x), ref::roundEven(y), c);
        ++c;
    }
    EXPECT_TRUE(screenIs(want));
    EXPECT_EQ(randomState(), r.state) << "two draws a point";
}

TEST(KnownScenery, FarewellStarsBoxAndText) {
    freshMachine();
    fillBox(0, 0, 639, 349, 5);  // cleared first
    setRandomState(0x13579B);
    showFarewell();
    Canvas want;
    ref::Generator r{0x13579B};
    int c = 0;
    for (int v = 1; v <= 319; v += 2) {
        if (c == 16) c = 1;
        const int x = ref::roundEven(320 + v * r.next());
        const int y = ref::roundEven(175 + v * r.next());
        for (Probe p : {Probe{x, y, c}, Probe{x, y - v, c}, Probe{640 - x, y, c}, Probe{640 - x, y - v, c}})
            want.set(p.x, p.y, p.colour);
        ++c;
    }
    want.box(150, 160, 488, 183, 11);
    want.text8x8("BIS ZUM NACHSTEN SPIEL...", 160, 165, 13, 14, 2, false);
    // The two dots over the A of NACHSTEN are small ellipses: only that
    // they are there in yellow.
    const std::vector<Probe> dots = {{275, 165, 14}, {285, 165, 14}};
    EXPECT_TRUE(screenIs(want, 0, kScreenHeight - 1, dots));
    for (const Probe& d : dots) EXPECT_GT(countColour(d.x - 2, d.y - 2, d.x + 2, d.y + 2, 14), 0);
    EXPECT_EQ(px(150, 160), 11);
    EXPECT_EQ(px(488, 183), 11);
}

}  // namespace
}  // namespace vp::test
