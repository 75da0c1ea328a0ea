// The title with its ring of letters, the version banner and the big
// slanted lettering.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/backend.h"
#include "platform/platform.h"
#include "screens/title/title.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

const Text kOpeningTune = "MB T150 l12 o1 ccc o2 ccc o4 ccc o1 ccc";
const Text kClosingTune = "MBo3t200g.p4l11o2gfedc";

// The first printable code whose glyph has the bit of row r, column 0.
int glyphWithCorner(int r) {
    for (int code = 33; code < 127; ++code)
        if (romFont8x8Glyph(code)[r] & 0x80) return code;
    return -1;
}

class Title : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(Title, BigLetteringReturnsItsAdvancedPosition) {
    std::int16_t x = 260, y = 80;
    drawBigLettering("V", x, y, 19, 1, 14, 8, 8);
    EXPECT_EQ(x, 279);
    EXPECT_EQ(y, 79);
    x = 400, y = 225;
    drawBigLettering("SUPER", x, y, 30, 25, 11, 7, 0);
    EXPECT_EQ(x, 550);
    EXPECT_EQ(y, 100);
    // Codes without a ROM glyph keep their place and draw nothing.
    fillBox(0, 0, 639, 349, 6);
    x = 100, y = 100;
    drawBigLettering("\x84 \xE1", x, y, 25, 0, 15, 7, 0);
    EXPECT_EQ(x, 175);
    EXPECT_EQ(countColour(0, 0, 639, 349, 6), 640 * 350);
}

TEST_F(Title, EachGlyphBitBecomesSevenPixelsLeaningRight) {
    struct Case {
        int row;
        int x, y;  // where the bit's block starts
    };
    for (const Case c : {Case{0, 70, 60}, Case{7, 63, 81}}) {
        SCOPED_TRACE(c.row);
        freshMachine();
        const int code = glyphWithCorner(c.row);
        ASSERT_GT(code, 0);
        drawBigLettering(Text(1, static_cast<char>(code)), 70, 60, 19, 1, 14, 9, 3);
        EXPECT_EQ(px(c.x, c.y), 14);
        EXPECT_EQ(px(c.x + 1, c.y), 14);
        EXPECT_EQ(px(c.x, c.y + 1), 9);
        EXPECT_EQ(px(c.x, c.y + 2), 9);
        EXPECT_EQ(px(c.x + 1, c.y + 1), 3);
        EXPECT_EQ(px(c.x + 1, c.y + 2), 3);
        EXPECT_EQ(px(c.x + 1, c.y + 3), 3);
    }
    // Nothing outside the glyph's slanted cell: 8 rows of 3, leaning 7 to the left.
    const int inside = countColour(63, 60, 93, 84, 0);
    EXPECT_EQ(countColour(0, 0, 639, 349, 0) - inside, 640 * 350 - 31 * 25);
}

TEST_F(Title, KeyInTheFirstFrameEndsTheTitle) {
    hl::key("x", 0);
    showTitleScreen();
    EXPECT_EQ(hl::framesWaited(), 0);
    EXPECT_EQ(readKey(), "");  // consumed
    EXPECT_EQ(countColour(0, 0, 639, 349, 0), 640 * 350);
    EXPECT_EQ(pointerCounter(), 0);
    std::vector<double> tunes = pitchesOf(kOpeningTune);
    const std::vector<double> closing = pitchesOf(kClosingTune);
    tunes.insert(tunes.end(), closing.begin(), closing.end());
    EXPECT_EQ(recordedPitches(), tunes);
    for (const SoundSegment& s : hl::sounds()) EXPECT_FALSE(s.foreground);
}

TEST_F(Title, KeyEndsTheRingAfterItsFirstLetter) {
    clearScreen();
    hl::key("x", 0);
    EXPECT_EQ(turnTitleRing(kTitleFrames), 1);
    EXPECT_GT(countColour(0, 200, 639, 329, 1), 0);  // the V in colour 1
    for (int colour = 2; colour < 16; ++colour) EXPECT_EQ(countColour(0, 200, 639, 329, colour), 0) << colour;
}

TEST_F(Title, RunsItsCourseWithoutInput) {
    showTitleScreen();
    EXPECT_EQ(hl::framesWaited(), kTitleFrames);
    EXPECT_EQ(countColour(0, 0, 639, 349, 0), 640 * 350);
    EXPECT_EQ(pointerCounter(), 0);
}

TEST_F(Title, MousePressesEndTheTitle) {
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        freshMachine();
        hl::waitScript(1000);
        hl::click(300, 300, button, 0);
        showTitleScreen();
        EXPECT_GT(hl::framesWaited(), 1);
        EXPECT_LT(hl::framesWaited(), kTitleFrames);
        EXPECT_EQ(mouseButtonLatch, 1);  // the release is left for whoever polls next
        // The right-click sound plays in the background, queued behind the tune.
        std::vector<double> expected = pitchesOf(kOpeningTune);
        if (button == 2) {
            const std::vector<double> click = pitchesOf("t254 l64 o3 c o4 a");
            expected.insert(expected.end(), click.begin(), click.end());
        }
        const std::vector<double> closing = pitchesOf(kClosingTune);
        expected.insert(expected.end(), closing.begin(), closing.end());
        EXPECT_EQ(recordedPitches(), expected);
        for (const SoundSegment& s : hl::sounds()) {
            EXPECT_TRUE(s.tone || !s.foreground);
        }
    }
}

TEST_F(Title, FirstFrameLiesOnOneLine) {
    drawTitleFrame();
    EXPECT_EQ(turnTitleRing(1), 1);
    // Letters are 14 rows spread over 40 lines from y 250; the invitation is at 330.
    EXPECT_EQ(countColour(0, 191, 639, 249, 0), 640 * 59);
    EXPECT_EQ(countColour(0, 290, 639, 329, 0), 640 * 40);
    EXPECT_GT(640 * 40 - countColour(0, 250, 639, 289, 0), 500);
    EXPECT_TRUE(matchesGolden("title_first_frame"));
}

TEST_F(Title, LaterFrame) {
    drawTitleFrame();
    EXPECT_EQ(turnTitleRing(150), 150);
    EXPECT_TRUE(matchesGolden("title_frame_150"));
}

TEST_F(Title, VersionBanner) {
    fillBox(0, 0, 639, 349, 1);
    drawVersionBanner();
    EXPECT_EQ(pointerCounter(), 0);
    EXPECT_EQ(countColour(0, 59, 639, 349, 1), 640 * 291);
    EXPECT_GT(countColour(0, 0, 639, 58, 14), 500);
    EXPECT_TRUE(matchesGolden("title_version_banner"));
}

}  // namespace
}  // namespace vp::test
