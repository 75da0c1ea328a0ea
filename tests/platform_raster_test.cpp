#include <gtest/gtest.h>

#include <utility>

#include "platform/platform.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;

class Raster : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(Raster, BoxesAreInclusiveInAnyCornerOrderAndClipped) {
    fillBox(20, 15, 10, 5, 4);  // corners swapped
    EXPECT_EQ(countColour(0, 0, 639, 349, 4), 11 * 11);
    EXPECT_EQ(px(10, 5), 4);
    EXPECT_EQ(px(20, 15), 4);
    fillBox(-50, -50, 3, 2, 9);  // off the top-left corner
    EXPECT_EQ(countColour(0, 0, 639, 349, 9), 4 * 3);
    drawBox(630, 340, 700, 400, 14);
    EXPECT_EQ(px(630, 340), 14);
    EXPECT_EQ(px(639, 340), 14);
    EXPECT_EQ(px(631, 341), 0);
    drawLine(5, 100, 1, 100, 2);  // both end points included
    EXPECT_EQ(countColour(0, 100, 10, 100, 2), 5);
}

TEST_F(Raster, AFullTurnIsTheWholeEllipseAndNoTurnIsOnePoint) {
    drawCircle(300, 200, 50, 15);
    const int whole = countColour(0, 0, 639, 349, 15);
    ASSERT_GT(whole, 200);
    for (const auto& [start, end] : {std::pair{0.0, 6.283185307179586}, std::pair{1.0, 1.0 + 6.283185307179586}}) {
        fillBox(0, 0, 639, 349, 0);
        drawCircle(300, 200, 50, 15, start, end);
        EXPECT_EQ(countColour(0, 0, 639, 349, 15), whole) << start << " to " << end;
    }
    fillBox(0, 0, 639, 349, 0);
    drawCircle(300, 200, 50, 15, 0, 0);
    EXPECT_EQ(px(350, 200), 15);
    EXPECT_LE(countColour(0, 0, 639, 349, 15), 2);
    fillBox(0, 0, 639, 349, 0);
    drawCircle(300, 200, 50, 15, 1.5707963, 1.5707963);  // straight up: vertical radius 37
    EXPECT_EQ(px(300, 163), 15);
    EXPECT_LE(countColour(0, 0, 639, 349, 15), 2);
}

TEST_F(Raster, CircleRadiusRuleAndDefaultAspect) {
    drawCircle(300, 200, 100, 15);
    // Horizontal radius 100, vertical 73 with the screen's own aspect.
    EXPECT_EQ(px(400, 200), 15);
    EXPECT_EQ(px(200, 200), 15);
    EXPECT_EQ(px(300, 127), 15);
    EXPECT_EQ(px(300, 273), 15);
    EXPECT_EQ(px(300, 126), 0);
    fillBox(0, 0, 639, 349, 0);
    // Aspect above 1: the radius is the vertical one.
    drawCircle(300, 200, 50, 15, kWholeEllipse, kWholeEllipse, 2.0);
    EXPECT_EQ(px(300, 150), 15);
    EXPECT_EQ(px(325, 200), 15);
}

TEST_F(Raster, ArcsRunCounterClockwiseAndWrap) {
    drawCircle(300, 200, 100, 15, 3.14, 0);  // the lower half
    EXPECT_EQ(px(300, 273), 15);
    EXPECT_EQ(px(300, 127), 0);
    EXPECT_EQ(px(200, 200), 15);  // meets a line drawn to the left end
    EXPECT_EQ(px(400, 200), 15);
    fillBox(0, 0, 639, 349, 0);
    drawCircle(300, 200, 100, 15, 0, 3.14);  // the upper half
    EXPECT_EQ(px(300, 127), 15);
    EXPECT_EQ(px(300, 273), 0);
    fillBox(0, 0, 639, 349, 0);
    drawCircle(300, 200, 50, 15, 5, 0);  // from 5 rad through 2 pi: lower right
    EXPECT_EQ(px(350, 200), 15);
    EXPECT_EQ(countColour(250, 150, 299, 250, 15), 0);
}

TEST_F(Raster, FloodFillStopsAtTheBorderOnly) {
    drawBox(10, 10, 30, 30, 7);
    setPixel(20, 20, 5);  // a different colour inside is painted over
    floodFill(15, 15, 4, 7);
    EXPECT_EQ(countColour(11, 11, 29, 29, 4), 19 * 19);
    EXPECT_EQ(px(31, 31), 0);
    EXPECT_EQ(px(10, 10), 7);
    // A seed on the border colour paints nothing.
    floodFill(10, 20, 2, 7);
    EXPECT_EQ(countColour(0, 0, 639, 349, 2), 0);
    // The region is 4-connected: an outline of diagonal steps holds.
    fillBox(0, 0, 639, 349, 0);
    drawLine(200, 100, 220, 120, 7);
    drawLine(220, 120, 200, 140, 7);
    drawLine(200, 140, 180, 120, 7);
    drawLine(180, 120, 200, 100, 7);
    floodFill(200, 120, 3, 7);
    EXPECT_EQ(px(200, 120), 3);
    EXPECT_EQ(px(200, 98), 0);
    EXPECT_EQ(px(221, 120), 0);
}

TEST_F(Raster, TileFillFollowsTheScreenAnchoredPattern) {
    const Text tile5{0, 0, 0, 8, 0, 0, 8, 8, 10, 3, 3};
    drawBox(0, 0, 40, 20, 15);
    floodFillTile(5, 5, tile5, 15);
    EXPECT_EQ(px(4, 3), 8);
    EXPECT_EQ(px(4, 4), 12);
    EXPECT_EQ(px(4, 5), 1);
    EXPECT_EQ(px(6, 5), 7);
    EXPECT_EQ(px(7, 5), 6);
    EXPECT_EQ(px(12, 6), 8);
    // A tile pixel of the border colour neither stops nor widens the fill.
    fillBox(0, 0, 639, 349, 2);
    const Text tile18{66, 66, 66, 66};  // white where x mod 8 is 1 or 6
    drawBox(100, 100, 140, 120, 15);
    floodFillTile(110, 110, tile18, 15);
    EXPECT_EQ(countColour(101, 101, 139, 119, 2), 0);  // every inside pixel painted
    EXPECT_EQ(px(105, 110), 15);
    EXPECT_EQ(px(110, 110), 15);
    EXPECT_EQ(px(107, 110), 0);
    EXPECT_EQ(px(99, 110), 2);  // nothing outside
    EXPECT_EQ(px(141, 110), 2);
}

TEST_F(Raster, SavedBlockRestoresEveryPixel) {
    for (int i = 0; i < 16; ++i) fillBox(i * 10, 0, i * 10 + 9, 40, i);
    SavedBlock b = saveBlock(5, 3, 150, 37);
    std::vector<std::uint8_t> before(framebuffer(), framebuffer() + kScreenWidth * kScreenHeight);
    fillBox(0, 0, 639, 349, 9);
    restoreBlock(5, 3, b);
    for (int y = 3; y <= 37; ++y)
        for (int x = 5; x <= 150; ++x) ASSERT_EQ(px(x, y), before[y * kScreenWidth + x]) << x << "," << y;
    EXPECT_EQ(px(4, 3), 9);
    EXPECT_EQ(px(151, 37), 9);
}

}  // namespace
}  // namespace vp::test
