/*
 * Exercises the screen-drawing and input helpers by running them on a simulated machine and then
 * reading back the framebuffer, the advanced text cursor, the sounds and the clock. Geometry and
 * colours are checked by single pixels and by counts of a colour in a rectangle, while whole
 * compositions are compared with stored golden pictures. Input events are queued first, with
 * delays in milliseconds, and take effect as the code under test polls or waits. The tests share
 * no state, because the fixture puts the machine back to a fresh start before each one.
 */
#include <gtest/gtest.h>

#include "tests/support.h"
#include "ui/backgrounds.h"
#include "ui/bitmap_text.h"
#include "ui/hint_box.h"
#include "ui/scenery.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

class Kit : public ::testing::Test {
protected:
    // Tests rely on this reset: they expect a black screen and a clock at 0, so the exact times
    // they check hold only from a fresh machine.
    void SetUp() override { freshMachine(); }
};

// The columns of a cell that carry any pixel of `colour`.
int firstColumnWith(int x1, int x2, int y1, int y2, int colour) {
    // Scans from left to right, so the result is the leftmost match. With no match the -1 also
    // fails a lower-bound check such as EXPECT_GE, so missing text cannot pass as text placed far
    // enough right.
    for (int x = x1; x <= x2; ++x)
        if (countColour(x, y1, x, y2, colour)) return x;
    return -1;
}

TEST_F(Kit, TextCursorAdvancesAndPlacesGlyphsExactly) {
    std::int16_t x = 100, y = 50;
    drawText8x8("AB", x, y, 8, 0, 15);
    // Two characters at a step of 8 take x from 100 to 116. The cursor is passed by reference and
    // y must come back unchanged.
    EXPECT_EQ(x, 116);
    EXPECT_EQ(y, 50);
    EXPECT_GT(countColour(100, 50, 107, 57, 15), 0);
    EXPECT_GT(countColour(108, 50, 115, 57, 15), 0);
    EXPECT_EQ(countColour(0, 0, 639, 49, 15) + countColour(0, 58, 639, 349, 15), 0);

    fillBox(0, 0, 639, 349, 0);
    x = 0;
    y = 200;
    drawText8x8Prop("11", x, y, 8, 0, 15);
    EXPECT_EQ(x, 10);  // 4 + 8 - 2 - 0
    // The second 1 starts at x = 4: the pair looks like two 1s drawn alone.
    drawText8x8("1", 0, 300, 8, 0, 15);
    drawText8x8("1", 4, 300, 8, 0, 15);
    // The second cell begins at column 4 and ends at 11, so 14 columns cover both glyphs and a
    // little beyond.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 14; ++c) EXPECT_EQ(px(c, 200 + r), px(c, 300 + r)) << c << "," << r;

    x = 7;
    y = 7;
    drawText8x8("", x, y, 8, 0, 15);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 7);
    x = 20;
    drawText8x14Prop(" A", x, y, 10, 0, 3);  // space: 2 off for itself, 0 for A
    EXPECT_EQ(x, 20 + 10 - 2 - 0 + 10 - 0);
}

TEST_F(Kit, GlyphsLieTransparentlyAtAnyX) {
    fillBox(0, 0, 639, 349, 6);
    std::int16_t x = 3, y = 10;
    drawText8x14(Text(1, '\xDB'), x, y, 8, 0, 15);  // the full block: its left edge is x
    EXPECT_EQ(countColour(3, 10, 10, 23, 15), 8 * 14);
    EXPECT_EQ(px(2, 10), 6);
    EXPECT_EQ(px(11, 10), 6);
    // A shadow drawn after the face changes no pixel between the strokes.
    fillBox(0, 0, 639, 349, 6);
    drawText8x8("H", 100, 100, 8, 0, 15);
    drawText8x8("H", 101, 101, 8, 0, 0);
    // The square from 99 to 110 holds 12 by 12 = 144 pixels. If the three counts add up to that,
    // no colour other than background, face and shadow has appeared.
    EXPECT_EQ(countColour(99, 99, 110, 110, 6) + countColour(99, 99, 110, 110, 15) + countColour(99, 99, 110, 110, 0),
              12 * 12);
    EXPECT_GT(countColour(99, 99, 110, 110, 6), 40);
    // Colour 16 paints 0, colour 31 paints 15.
    x = 200;
    y = 100;
    drawText8x8("#", x, y, 8, 0, 16);
    EXPECT_GT(countColour(200, 100, 207, 107, 0), 0);
    x = 300;
    drawText8x8("#", x, y, 8, 0, 31);
    EXPECT_GT(countColour(300, 100, 307, 107, 15), 0);
}

TEST_F(Kit, TreatmentsPaintTheirLines) {
    std::int16_t x = 100, y = 100;
    drawText8x14WideStep3(Text(1, '\xDB'), x, y, 16, 0, 15);  // the full block
    for (int line = 100; line < 142; ++line)
        EXPECT_EQ(countColour(100, line, 115, line, 15), (line - 100) % 3 == 0 ? 16 : 0) << line;
    EXPECT_EQ(countColour(100, 142, 115, 160, 15), 0);
    fillBox(0, 0, 639, 349, 0);
    x = 10;
    y = 10;
    drawText8x8WideTallProp(Text(1, '\xDB'), x, y, 20, 0, 15);  // no 8x8 glyph from 128 up
    EXPECT_EQ(countColour(0, 0, 639, 349, 15), 0);
    // A character without a glyph paints nothing but still moves the cursor by the full step, 10 +
    // 20.
    EXPECT_EQ(x, 30);
    EXPECT_EQ(doubleBits(0), 0);
    EXPECT_EQ(doubleBits(255), 0xFFFF);
    EXPECT_EQ(doubleBits(0x0F), 0x00FF);
    // Each bit is written twice: 1010 0101 becomes 1100 1100 0011 0011.
    EXPECT_EQ(doubleBits(0xA5), 0xCC33);
    EXPECT_EQ(doubleBits(128), 0xC000);
}

TEST_F(Kit, FontFileGlyphsAndBearingsComeFromTheBlock) {
    // The block holds 24 row words for each of 256 characters, 6144 in all, followed by one
    // bearing word per character.
    std::vector<std::uint16_t> block(kFontBlockWords, 0);
    for (int r = 0; r < 24; ++r) block[24 * 'X' + r] = 0x8001;  // leftmost and rightmost column
    block[6144 + 'X'] = 3;
    std::int16_t x = 50, y = 60;
    drawText16x24Prop(block, "XX", x, y, 20, 0, 14);
    EXPECT_EQ(px(50, 60), 14);
    EXPECT_EQ(px(65, 83), 14);
    EXPECT_EQ(px(51, 60), 0);
    EXPECT_EQ(px(50 + 14, 60), 14);  // second glyph at 50 + 20 - 3 - 3
    // Between two glyphs the step loses both bearings, 20 - 3 - 3 = 14. After the last one only
    // its own is taken off, which leaves x at 81.
    EXPECT_EQ(x, 50 + 14 + 20 - 3);
}

TEST_F(Kit, PanelsAndButtons) {
    drawPanel3D(10, 20, 100, 30, 7, 1, 1);
    // The edges lie on 10 and 110 across and on 20 and 50 down, so the inside measures 99 by 29.
    EXPECT_EQ(countColour(11, 21, 109, 49, 7), 99 * 29);
    EXPECT_EQ(px(10, 50), 8);
    EXPECT_EQ(px(110, 20), 8);
    EXPECT_EQ(px(10, 20), 15);
    fillBox(0, 0, 639, 349, 5);
    // With both flags 0 the light and dark edges change places and the inside keeps what was there
    // before.
    drawPanel3D(10, 20, 100, 30, 7, 0, 0);
    EXPECT_EQ(px(10, 20), 8);
    EXPECT_EQ(px(110, 50), 15);
    EXPECT_EQ(px(50, 30), 5);

    fillBox(0, 0, 639, 349, 0);
    std::int16_t x = 305;
    drawButton(" OK ", x, 200, 10, 0, 3, 1);
    // Four characters at a step of 10 plus the text's inset of 2 give 305 + 42. The label button
    // further down adds no inset: 100 + 2 * 10 = 120.
    EXPECT_EQ(x, 347);
    // The well reaches 3 pixels beyond the text's start and end and the plate 1 pixel, hence 302
    // and 304 on the left, 350 and 348 on the right.
    EXPECT_EQ(px(302, 196), 8);  // the sunken well's top left
    EXPECT_EQ(px(350, 211), 15);
    EXPECT_EQ(px(301, 196), 0);
    EXPECT_EQ(px(304, 198), 15);  // the raised plate
    EXPECT_EQ(px(348, 209), 8);
    EXPECT_EQ(px(305, 199), 3);
    EXPECT_GE(firstColumnWith(305, 347, 200, 207, 0), 307);  // the text starts at x + 2
    x = 100;
    drawLabelButton("ab", x, 100, 10, 0, 4, 1);
    EXPECT_EQ(x, 120);
}

TEST_F(Kit, MouseLatchReportsEdgesOnly) {
    std::int16_t x, y, code = 0;
    hl::move(50, 60, 0);
    hl::buttons(1, 0);
    for (int i = 0; i < 100; ++i) pollMouse(x, y, code);
    EXPECT_EQ(code, 1);
    int tones = 0;
    for (const auto& s : hl::sounds()) tones += s.tone;
    EXPECT_EQ(tones, 1);
    code = 0;  // the caller acted; still held: no new 1
    pollMouse(x, y, code);
    EXPECT_EQ(code, 0);
    hl::buttons(0, 0);
    // A value that no press produces shows that the release really writes the 0 and does not
    // merely leave it standing.
    code = 7;
    pollMouse(x, y, code);
    EXPECT_EQ(code, 0);  // the release writes 0
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    // Both buttons never start a press; the right one alone plays its tune.
    hl::buttons(3, 0);
    hl::buttons(2, 0);
    code = 5;
    // This poll meets both buttons down and must leave the 5 alone; the next one sees the right
    // button by itself and reports 2.
    pollMouse(x, y, code);
    EXPECT_EQ(code, 5);
    pollMouse(x, y, code);
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(hl::sounds().empty());
}

TEST_F(Kit, WaitForKeyOrClickNeedsANewPress) {
    hl::buttons(1, 0);
    hl::buttons(0, 500);
    hl::buttons(1, 500);
    std::int16_t x, y, code = 0;
    pollMouse(x, y, code);  // the press is held when the wait begins
    waitForKeyOrClick();
    // The held press at 0 and the release at 500 ms must not end the wait. Only the second press,
    // at 1000 ms, may, and the clock counts microseconds.
    EXPECT_GE(hl::now(), 1000000u);
}

TEST_F(Kit, HintBoxShowsOneSecondAndRestoresEveryPixel) {
    // Sixteen stripes of 40 pixels fill the width of 640, so the box lies over many colours and a
    // wrongly restored pixel shows up.
    for (int i = 0; i < 16; ++i) fillBox(i * 40, 0, i * 40 + 39, 349, i);
    std::vector<std::uint8_t> before(framebuffer(), framebuffer() + kScreenWidth * kScreenHeight);
    hl::clearSounds();
    const int counter = pointerCounter();
    showHintBox(30, 100, 450, 23, 9, 3);
    EXPECT_EQ(hl::now(), 1000000u);
    ASSERT_FALSE(hl::sounds().empty());
    EXPECT_EQ(hl::sounds()[0].frequency, 400);
    EXPECT_EQ(hl::sounds()[0].durationMicros, 54945u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), framebuffer()));
    // Hiding and showing the pointer must balance, or it would stay hidden or visible for the
    // caller.
    EXPECT_EQ(pointerCounter(), counter);
    // A key ends it early; a code outside 1-4 is silent.
    hl::clearSounds();
    hl::key("x", 300);
    showHintBox(30, 100, 450, 23, 9, 7);
    // The first box used up 1,000,000 microseconds and the key comes 300 ms later.
    EXPECT_EQ(hl::now(), 1300000u);
    EXPECT_TRUE(hl::sounds().empty());
}

TEST_F(Kit, HintBoxLooks) {
    // Frame and text are drawn directly, because the box itself puts the old pixels back before it
    // returns and would leave nothing to compare.
    drawNoticeFrame(30, 100, 450, 23, 9);
    drawText8x14(" 8 Stellen sind das Maximum deiner Eingabe ", 40, 105, 10, 0, 15);
    EXPECT_TRUE(matchesGolden("kit_hint_box"));
}

TEST_F(Kit, WidgetsAndLetteringLooks) {
    GameState g = defaultState();
    fillBox(0, 0, 639, 349, 1);
    drawPanel3D(10, 10, 200, 60, 7, 1, 1);
    drawPanel3D(20, 20, 180, 40, 7, 1, 0);
    drawLabelButton(" KORREKTUR ", 30, 30, 10, 14, 5, 1);
    drawButtonAtRest(" OK ", 240, 30);
    drawButtonPressed(" SETUP ", 310, 30);
    drawButtonAtRest("?", 410, 30, kHelpButtonRest);
    drawDialogFrame(10, 90, 300, 70, 7);
    drawNoticeFrame(330, 90, 280, 60, 12);
    for (int style = 1; style <= 4; ++style) {
        g.settings.lettering = numberText(style);
        drawPanel3D(10 + 150 * (style - 1), 190, 140, 30, 8, 1, 0);
        drawLettering(g, "\x05+7=19", 20 + 150 * (style - 1), 198, 15, 0, style == 2 ? 4 : 15);
    }
    // The order matters: light goes up and left, dark goes down and right, and the red face comes
    // last between them so that it covers both where they overlap.
    drawText8x8WideTallProp("Anna hat gewonnen", 19, 240, 20, 0, 15);
    drawText8x8WideTallProp("Anna hat gewonnen", 21, 242, 20, 0, 8);
    drawText8x8WideTallProp("Anna hat gewonnen", 20, 241, 20, 0, 12);
    drawText8x14WideStep3Prop("V3.0", 400, 240, 35, 0, 14);
    EXPECT_TRUE(matchesGolden("kit_widgets"));
}

TEST_F(Kit, BackgroundsAndLettering) {
    GameState g = defaultState();
    auto fillWith = [&](const char* value) {
        fillBox(0, 0, 639, 349, 0);
        // The frame in colour 7 is the border that stops the fill started at (20, 20).
        drawBox(0, 0, 100, 50, 7);
        g.settings.background = value;
        fillBackground(g, 20, 20, 7);
    };
    // Where two neighbouring pixels are checked they differ in colour, so a plain one-colour fill
    // would fail.
    fillWith("9");
    EXPECT_EQ(px(10, 10), 5);
    EXPECT_EQ(px(10, 11), 3);
    fillWith("11");
    EXPECT_EQ(px(9, 10), 15);
    EXPECT_EQ(px(10, 10), 12);
    fillWith("21");
    EXPECT_EQ(px(10, 10), 1);
    fillWith("30");
    EXPECT_EQ(px(10, 10), 10);
    fillWith("35");
    EXPECT_EQ(px(10, 10), 15);
    fillWith("40");  // no colour, no tile: black, and nothing crashes
    EXPECT_EQ(px(10, 10), 0);
    fillWith("-3");
    EXPECT_EQ(px(10, 10), 0);

    fillBox(0, 0, 639, 349, 0);
    g.settings.lettering = "1";
    std::int16_t x = 100, y = 50;
    drawLettering(g, "III", x, y, 10, 0, 15);
    EXPECT_EQ(x, 130);
    EXPECT_GT(countColour(90, 40, 140, 70, 7), 0);  // the grey face
    EXPECT_GT(countColour(90, 40, 140, 70, 8), 0);
    g.settings.lettering = "5";
    x = 100;
    fillBox(0, 0, 639, 349, 0);
    drawLettering(g, "III", x, y, 10, 0, 15);
    // An unknown lettering style draws nothing and leaves the cursor where it was, unlike a
    // missing glyph, which still advances it.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(countColour(0, 0, 639, 349, 0), 640 * 350);
}

TEST_F(Kit, StatusBarStarfieldFarewellLooks) {
    GameState g = defaultState();
    g.maxNumbers[0] = 10000;
    drawStatusBar(g);
    EXPECT_EQ(pointerCounter(), 0);
    setRandomState(327680);
    drawStarfield(300);
    EXPECT_TRUE(matchesGolden("kit_status_bar_stars"));
    fillBox(0, 0, 639, 349, 0);
    g.playerCount = 1;
    drawStatusBar(g);
    EXPECT_EQ(countColour(345, 333, 636, 347, 10) + countColour(345, 333, 636, 347, 14), 0);
    // The stars have already used up random numbers, so the state is set again to keep the
    // farewell picture independent of what was drawn before.
    setRandomState(327680);
    showFarewell();
    // The whole second belongs to the farewell; the status bar and the stars must take no time on
    // the clock.
    EXPECT_EQ(hl::now(), 1000000u);
    EXPECT_TRUE(matchesGolden("kit_farewell"));
}

}  // namespace
}  // namespace vp::test
