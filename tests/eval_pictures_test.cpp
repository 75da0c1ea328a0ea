#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "screens/evaluation/pictures.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;

// The tall backdrop of the result screens that every picture lies on.
void drawBackdrop() {
    drawPanel3D(0, 63, 639, 263, 7, 1, 1);
    drawPanel3D(5, 67, 629, 255, 8, 1, 0);
    floodFillTile(100, 100, Text(1, '\x03'), 7);
}

std::vector<std::uint8_t> screen() {
    const std::uint8_t* fb = framebuffer();
    return {fb, fb + kScreenWidth * kScreenHeight};
}

struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y, int slack) const {
        return x >= x1 - slack && x <= x2 + slack && y >= y1 - slack && y <= y2 + slack;
    }
};

struct Picture {
    std::string name;
    std::function<void()> draw;
    Rect span;  // the area its shapes cover, from their coordinates and radii
};

std::vector<Picture> allPictures() {
    auto win = [](int n) { return [n] { drawWinPicture(n); }; };
    auto lose = [](int n) { return [n] { drawLosePicture(n); }; };
    return {
        {"win01", win(1), {150, 91, 450, 309}},    {"win02", win(2), {50, 100, 600, 279}},
        {"win03", win(3), {58, 109, 530, 273}},    {"win04", win(4), {110, 100, 490, 300}},
        {"win05", win(5), {50, 96, 450, 240}},     {"win06", win(6), {150, 100, 450, 300}},
        {"win07", win(7), {150, 110, 450, 300}},   {"win08", win(8), {150, 130, 450, 280}},
        {"win09", win(9), {50, 110, 550, 308}},    {"win10", win(10), {50, 100, 590, 310}},
        {"win11", win(11), {230, 100, 410, 300}},  {"win12", win(12), {171, 96, 469, 314}},
        {"win13", win(13), {40, 148, 600, 252}},   {"win14", win(14), {20, 106, 620, 264}},
        {"lose01", lose(1), {130, 95, 470, 300}},  {"lose02", lose(2), {100, 100, 470, 300}},
        {"lose03", lose(3), {100, 120, 500, 296}}, {"balance", drawBalancePicture, {60, 95, 520, 310}},
    };
}

constexpr std::uint32_t kSkyState = 20240607;

// Where picture 5's stars go for a given generator state, later stars over
// earlier ones: two random numbers per star, x first; colours 0, then 1-15
// over and over.
std::map<std::pair<int, int>, int> starsFor(std::uint32_t state) {
    setRandomState(state);
    std::map<std::pair<int, int>, int> stars;
    for (int s = 0; s < 300; ++s) {
        const double x = platform::random() * 640;
        const double y = platform::random() * 250 + 60;
        stars[{static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))}] =
            s == 0 ? 0 : 1 + (s - 1) % 15;
    }
    return stars;
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        freshMachine();
        drawBackdrop();
    }
};

TEST_F(Pictures, PaintNothingOutsideTheirShapesNorOnTheAnnouncement) {
    for (const Picture& p : allPictures()) {
        SCOPED_TRACE(p.name);
        freshMachine();
        drawBackdrop();
        const auto before = screen();
        const auto stars = p.name == "win05" ? starsFor(kSkyState) : std::map<std::pair<int, int>, int>{};
        setRandomState(kSkyState);
        p.draw();
        const auto after = screen();
        // Arcs and ellipses may round a pixel either way; the rectangles of
        // picture 10 are exact.
        const int slack = p.name == "win10" ? 0 : 2;
        int strays = 0, onAnnouncement = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const int i = y * kScreenWidth + x;
                if (before[i] == after[i] || stars.count({x, y})) continue;
                strays += !p.span.contains(x, y, slack);
                onAnnouncement += y >= 72 && y <= 89;
            }
        EXPECT_EQ(strays, 0);
        EXPECT_EQ(onAnnouncement, 0);
    }
}

TEST_F(Pictures, EachMatchesItsGoldenImage) {
    for (const Picture& p : allPictures()) {
        SCOPED_TRACE(p.name);
        freshMachine();
        drawBackdrop();
        setRandomState(kSkyState);
        p.draw();
        EXPECT_TRUE(matchesGolden("picture_" + p.name));
    }
}

TEST_F(Pictures, OtherNumbersDrawNothingAndDrawNoRandomNumbers) {
    const auto before = screen();
    setRandomState(77);
    for (int n : {0, 15, -5}) drawWinPicture(n);
    for (int n : {0, 4}) drawLosePicture(n);
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(randomState(), 77u);
}

TEST_F(Pictures, StarSkyDrawsThreeHundredStarsFromSixHundredRandomNumbers) {
    // A generator state whose first star falls clear of the disc and is not
    // covered by a later star, so that it can be seen on a light blue screen.
    const Rect disc{45, 90, 455, 245};
    std::uint32_t state = 0;
    std::pair<int, int> first;
    std::map<std::pair<int, int>, int> stars;
    do {
        setRandomState(++state);
        const double x = platform::random() * 640;
        const double y = platform::random() * 250 + 60;
        first = {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
        stars = starsFor(state);
    } while (first.first >= kScreenWidth || disc.contains(first.first, first.second, 0) || stars.at(first) != 0);

    setRandomState(state);
    for (int i = 0; i < 600; ++i) platform::random();
    const std::uint32_t afterSixHundred = randomState();

    fillBox(0, 0, 639, 349, 9);
    setRandomState(state);
    drawWinPicture(5);
    EXPECT_EQ(randomState(), afterSixHundred);
    EXPECT_EQ(px(first.first, first.second), 0);  // the first star is black

    int expectedVisible = 0, wrong = 0;
    for (const auto& [at, colour] : stars) {
        if (disc.contains(at.first, at.second, 0) || at.first >= kScreenWidth) continue;
        expectedVisible += colour != 9;
        wrong += px(at.first, at.second) != colour;
    }
    EXPECT_EQ(wrong, 0);
    // Outside the disc only the stars differ from the screen.
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) changed += !disc.contains(x, y, 0) && px(x, y) != 9;
    EXPECT_EQ(changed, expectedVisible);
    EXPECT_GT(expectedVisible, 100);  // about 60 per cent of the sky lies clear of the disc

    // The generator has moved on, so the next sky is another.
    const auto firstSky = screen();
    fillBox(0, 0, 639, 349, 9);
    drawWinPicture(5);
    EXPECT_NE(screen(), firstSky);
}

TEST_F(Pictures, RingsPictureLeavesEachRingInItsColourAndTheFrameTiled) {
    drawWinPicture(10);
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(px(325 - 10 * k, 205), k);  // left of the centre
        EXPECT_EQ(px(315 + 10 * k, 205), k);  // right of it
    }
    EXPECT_EQ(px(320, 205), 1);  // the innermost disc
    // The outermost ring is outlined in light grey.
    EXPECT_EQ(px(200, 205), 7);
    EXPECT_EQ(px(440, 205), 7);
    // Between ring 12 and the white frame: every eighth pixel blue.
    for (int x = 192; x <= 198; ++x) EXPECT_EQ(px(x, 205), x % 8 == 7 ? 1 : 0) << x;
    for (int x = 320; x <= 327; ++x) EXPECT_EQ(px(x, 110), x % 8 == 7 ? 1 : 0) << x;
    EXPECT_EQ(px(190, 205), 15);
    EXPECT_EQ(px(320, 100), 15);
    // The nested rectangles outside the frame, colour k from the outside in.
    for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(px(45 + 10 * k, 300), k) << k;
        EXPECT_EQ(px(595 - 10 * k, 300), k) << k;
    }
}

TEST_F(Pictures, CalculatorLabelsSitWhiteOnTheirKeys) {
    drawWinPicture(11);
    // "AC": two glyph cells at x 350 and 360, y 170; set glyph pixels white,
    // the others the red of the key (its top row is y 170, the glyph is 14
    // rows tall and the key ends at 190).
    const std::pair<char, int> cells[] = {{'A', 350}, {'C', 360}};
    for (const auto& [ch, cx] : cells) {
        const std::uint8_t* glyph = adapterFont8x14() + 14 * static_cast<unsigned char>(ch);
        int mismatches = 0, white = 0;
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c) {
                const bool set = glyph[r] & (0x80 >> c);
                const int colour = px(cx + c, 170 + r);
                if (set) ++white;
                mismatches += colour != (set ? 15 : 4);
            }
        EXPECT_GT(white, 10) << ch;
        EXPECT_EQ(mismatches, 0) << ch;
    }
    // The two pixels between the cells stay red.
    EXPECT_EQ(px(358, 175), 4);
    EXPECT_EQ(px(359, 175), 4);
}

}  // namespace
}  // namespace vp::test
