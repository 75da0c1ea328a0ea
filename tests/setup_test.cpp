/*
 * Scripts clicks, keys and waits on the headless machine, runs the setup screen over them and
 * checks the settings left in g, the file PLOXTER.SET and the pixels in the framebuffer. The
 * script has to be queued before the run starts, because the screen reads it while it runs. A run
 * ends in one of two ways: Enter or OK closes the screen, which saves and puts back what it
 * covered, or the script runs dry and ScriptExhausted leaves the picture standing for pixel
 * checks. Tests that loop over cases call SetUp again for a fresh machine, backdrop and state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/setup/setup_fields.h"
#include "screens/setup/setup_screen.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Something under the pop-up that is neither its grey nor plain black, so
// that a pixel it failed to put back shows.
void paintBackdrop() {
    fillBox(0, 0, 639, 349, 7);
    // The frame has to be drawn before the fill, since colour 8 is the border at which
    // floodFillTile stops.
    drawBox(0, 0, 639, 349, 8);
    // The cast is needed where char is signed: 164 is above 127, and a braced list refuses the
    // narrowing.
    floodFillTile(100, 100, Text{65, 76, 0, 32, 100, static_cast<char>(164)}, 8);
}

// Takes a copy, not the pointer, because the screen under test draws into the same framebuffer
// afterwards.
std::vector<std::uint8_t> screenCopy() {
    const std::uint8_t* p = framebuffer();
    return {p, p + kScreenWidth * kScreenHeight};
}

// The pixels of a rectangle, row after row.
std::vector<int> region(int x1, int y1, int x2, int y2) {
    // Both corners are included, so region(414, 188, 423, 201) gives 10 * 14 = 140 values. Two
    // results compare pixel by pixel only if their rectangles have the same size.
    std::vector<int> out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.push_back(getPixel(x, y));
    return out;
}

class Setup : public ::testing::Test {
protected:
    // Also called by hand between the cases of a loop. It replaces the machine, the backdrop and
    // g, but not dir, so a file written by one case is still there in the next. The machine comes
    // first because the backdrop is painted on its screen.
    void SetUp() override {
        hl::Config c;
        c.idleLimitSeconds = 0.5;  // the screen only waits; half a second of nothing ends a run
        freshMachine(c);
        paintBackdrop();
        g = defaultState();
    }

    // Runs the screen until the script is used up, leaving it open.
    void runOpen() { EXPECT_THROW(runSetupScreen(g), hl::ScriptExhausted); }
    // Runs the screen with Enter after whatever was scripted.
    void runAndClose() {
        // The Enter goes behind the input already scripted, so that input is handled while the
        // screen is still open. Anything scripted later would not belong to this run.
        hl::key("\r");
        runSetupScreen(g);
    }

    ScratchDir dir;
    GameState g;
};

const char* const kDefaultFile = "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\n";

TEST_F(Setup, EnterAtOnceRewritesTheFileAndPutsBackEveryPixel) {
    // The old content is no valid set of options, so finding the defaults afterwards shows that
    // the file was replaced as a whole and that the values came from g.
    dir.write("PLOXTER.SET", "old\r\n");
    const auto before = screenCopy();
    hl::key("\r");
    runSetupScreen(g);
    EXPECT_EQ(dir.read("PLOXTER.SET"), kDefaultFile);
    EXPECT_TRUE(screenCopy() == before) << "the covered screen was not restored";
    EXPECT_EQ(pointerCounter(), 0);
    // Only the file was written: no temporary left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(Setup, AnUnwritableFileLeavesTheGameRunning) {
    // A folder in the file's place refuses the new file, also for root.
    std::filesystem::create_directory(dir.path() / "PLOXTER.SET");
    const auto before = screenCopy();
    hl::click(270, 197);  // "1 ": melody choice 1
    hl::key("\r");
    // Without this wait the script would be empty while the notice stands, and the idle limit of
    // half a second would end the run with ScriptExhausted before the screen could close.
    hl::waitScript(3000);  // the notice that the file was not saved stands two seconds
    runSetupScreen(g);
    // The choice holds in memory although it could not be saved.
    EXPECT_EQ(g.settings.melodyChoice, "1");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "PLOXTER.SET"));
    EXPECT_TRUE(screenCopy() == before);
    // The one entry is the folder itself, so the failed save left no temporary file behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(Setup, FrameLabelsAndButtonsSitWhereTheirPlatesBelong) {
    // The screen must stay open here, as closing it would put the backdrop back over the plates.
    runOpen();
    struct Probe {
        int x, y, colour;
    };
    // A raised plate is 15 at its top left corner and 8 at its bottom right, a sunken one the
    // other way round. The title plate reads 15 at (112, 50) and 8 at (526, 61); the OK well reads
    // 8 at (412, 276) and 15 at (520, 291).
    const Probe probes[] = {
        {100, 40, 15},  {105, 45, 8},   {535, 300, 15},  // outer raised, inner sunken panel
        {544, 307, 8},  {105, 305, 8},  {540, 45, 8},    // the shadow
        {112, 50, 15},  {526, 61, 8},   {113, 51, 7},    // title plate
        {237, 68, 15},  {371, 79, 8},                    // "  SPIELER 1  "
        {392, 236, 15}, {526, 247, 8},                   // "  SCHRIFT    "
        {112, 273, 15}, {226, 284, 8},                   // " Rechenart "
        {238, 187, 8},  {371, 291, 15},                  // the general options' well
        {412, 276, 8},  {520, 291, 15},                  // OK well
        {414, 278, 15}, {518, 289, 8},  {416, 280, 4},   // OK plate, red
        {393, 205, 15}, {526, 230, 15},                  // preview box
        {393, 187, 8},  {526, 201, 15},                  // background bar
    };
    for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(pointerCounter(), 0);
}

TEST_F(Setup, OkActsOnlyInsideItsHitRectangle) {
    struct Case {
        int x, y;
        bool closes;
    };
    // The hit rectangle runs from (415, 279) to (517, 288) inclusive, one pixel inside the plate's
    // edge on all sides. The first two cases are its opposite corners; the other four each step
    // one pixel out, to the left, right, top and bottom.
    for (const Case c : {Case{415, 279, true}, Case{517, 288, true}, Case{414, 279, false}, Case{518, 288, false},
                         Case{415, 278, false}, Case{517, 289, false}}) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        SetUp();
        // SetUp leaves the folder alone, so the file of a closing case would otherwise still exist
        // when a later miss checks that nothing was written.
        std::filesystem::remove(dir.path() / "PLOXTER.SET");
        hl::click(c.x, c.y);
        if (c.closes) {
            // No Enter is added as in runAndClose: the click alone has to close the screen, or the
            // run throws.
            runSetupScreen(g);
            EXPECT_EQ(dir.read("PLOXTER.SET"), kDefaultFile);
        } else {
            runOpen();
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "PLOXTER.SET"));
        }
    }
}

TEST_F(Setup, ArrowsActOnlyInsideTheirHitRectangles) {
    struct Case {
        int x, y;
        const char* background;
        const char* lettering;
    };
    // The background's arrows act on x 416 to 423 and 504 to 511, y 189 to 198; the lettering's on
    // the same columns, y 256 to 265. From the defaults 2 and 1, a hit turns the background to 1
    // or 3 and the lettering to 4, by wrapping, or 2. A miss leaves both as they were.
    const Case cases[] = {
        {423, 198, "1", "1"}, {416, 189, "1", "1"}, {424, 198, "2", "1"}, {416, 199, "2", "1"}, {415, 189, "2", "1"},
        {504, 189, "3", "1"}, {511, 198, "3", "1"}, {512, 198, "2", "1"}, {416, 256, "2", "4"}, {423, 265, "2", "4"},
        {423, 266, "2", "1"}, {504, 256, "2", "2"}, {511, 265, "2", "2"}, {503, 256, "2", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        SetUp();
        hl::click(c.x, c.y);
        runAndClose();
        EXPECT_EQ(g.settings.background, c.background);
        EXPECT_EQ(g.settings.lettering, c.lettering);
    }
}

// Stepping redraws number and preview; the result must be the picture the
// screen shows when it opens with the new value.
TEST_F(Setup, StepsWrapAndRedrawAsAFreshOpening) {
    struct Case {
        const char* background;
        const char* lettering;
        int clickX, clickY;  // 0: use the key instead
        int key;
        const char* wantBackground;
        const char* wantLettering;
    };
    // The background wraps between 0 and 30, the lettering between 1 and 4; other values move by
    // one without wrapping. The lettering 123456 is expected to step up to 32768, not to 123457,
    // while the background goes from 100000 to 99999.
    const Case cases[] = {
        {"30", "1", 0, 0, scan::kRight, "0", "1"},
        {"0", "1", 0, 0, scan::kLeft, "30", "1"},
        {"30", "1", 505, 193, 0, "0", "1"},
        {"0", "1", 418, 193, 0, "30", "1"},
        {"20", "1", 0, 0, scan::kRight, "21", "1"},
        {"21", "1", 0, 0, scan::kLeft, "20", "1"},
        {"8", "1", 0, 0, scan::kRight, "9", "1"},
        {"2", "4", 505, 260, 0, "2", "1"},
        {"2", "1", 418, 260, 0, "2", "4"},
        {"2", "2", 505, 260, 0, "2", "3"},
        {"2", "3", 418, 260, 0, "2", "2"},
        {"10", "3", 505, 260, 0, "10", "4"},
        // Numbers too long for the field, from a hand-edited file, and the
        // steps into and out of that length.
        {"-10", "1", 0, 0, scan::kRight, "-9", "1"},
        {"100", "1", 0, 0, scan::kRight, "101", "1"},
        {"999", "1", 0, 0, scan::kRight, "1000", "1"},
        {"12345", "1", 0, 0, scan::kRight, "12346", "1"},
        {"-123456", "1", 0, 0, scan::kRight, "-123455", "1"},
        {"123456789012", "1", 0, 0, scan::kLeft, "123456789011", "1"},
        {"99999", "1", 0, 0, scan::kRight, "100000", "1"},
        {"100000", "1", 0, 0, scan::kLeft, "99999", "1"},
        {"2", "123456", 505, 260, 0, "2", "32768"},
        {"2", "-32768", 418, 260, 0, "2", "-32769"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "background " << c.background << ", lettering " << c.lettering);
        SetUp();
        g.settings.background = c.background;
        g.settings.lettering = c.lettering;
        if (c.clickX) hl::click(c.clickX, c.clickY);
        else hl::extendedKey(c.key);
        runOpen();
        EXPECT_EQ(g.settings.background, c.wantBackground);
        EXPECT_EQ(g.settings.lettering, c.wantLettering);
        // The rectangle takes in the whole panel with its shadow. It has to be read before the
        // next SetUp paints over it.
        const auto stepped = region(100, 40, 545, 310);

        SetUp();
        g.settings.background = c.wantBackground;
        g.settings.lettering = c.wantLettering;
        runOpen();
        EXPECT_TRUE(region(100, 40, 545, 310) == stepped) << "stepped picture differs from a fresh opening";
    }
}

// A number longer than its field is drawn within it: never over the
// arrows, and its first digits shown; one that fits stands where it always
// did.
TEST_F(Setup, ALongNumberFromAHandEditedFileStaysBetweenTheArrows) {
    // The arrows look the same whatever the number, so a picture taken with the short value 1
    // serves as the reference for the long ones.
    const auto arrows = [] { return std::make_pair(region(414, 188, 423, 201), region(504, 188, 513, 201)); };
    g.settings.background = "1";
    g.settings.lettering = "1";
    runOpen();
    const auto arrowsAlone = std::make_pair(region(414, 188, 423, 201), region(504, 188, 513, 201));
    const auto letteringArrows = std::make_pair(region(414, 254, 423, 267), region(504, 254, 513, 267));
    for (const char* value : {"1234567890", "-32768", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        SetUp();
        g.settings.background = value;
        g.settings.lettering = value;
        runOpen();
        EXPECT_TRUE(arrows() == arrowsAlone) << "the background's arrows are drawn over";
        EXPECT_TRUE(std::make_pair(region(414, 254, 423, 267), region(504, 254, 513, 267)) == letteringArrows);
        // The columns just left of the right arrow must hold no pixel in the digits' colour 15,
        // which catches a number that runs out of its field without yet reaching the arrow.
        EXPECT_EQ(countColour(494, 190, 503, 200, 15), 0);
        EXPECT_EQ(countColour(494, 256, 503, 266, 15), 0);
        EXPECT_GT(countColour(426, 191, 433, 198, 15), 0) << "the first character at the field's left";
    }
    SetUp();
    g.settings.background = "12345";  // fits: at 450, as always
    runOpen();
    // A number that fits must not be moved left like the long ones: nothing white before x 450,
    // and its last digit still at 490 to 497.
    EXPECT_EQ(countColour(424, 190, 449, 200, 15), 0);
    EXPECT_GT(countColour(490, 191, 497, 198, 15), 0);
}

TEST_F(Setup, PreviewShowsTheChosenFill) {
    g.settings.background = "20";
    hl::extendedKey(scan::kRight);
    runOpen();
    EXPECT_EQ(px(400, 225), 1);  // 21: plain blue
    // This pixel and the next are opposite corners of the box's inside, as its frame runs from
    // (393, 205) to (526, 230). The fill has to reach both.
    EXPECT_EQ(px(394, 206), 1);
    EXPECT_EQ(px(525, 229), 1);
    EXPECT_EQ(px(392, 206), 7);  // nothing escaped the box
    EXPECT_EQ(countColour(394, 231, 526, 231, 1), 0);

    SetUp();
    g.settings.background = "9";
    runOpen();
    EXPECT_EQ(px(400, 224), 5);  // 9: magenta on even lines, cyan on odd
    EXPECT_EQ(px(400, 225), 3);
}

TEST_F(Setup, ValuesOutsideTheRangeStepByOne) {
    struct Case {
        const char* value;
        int step;
        const char* want;
    };
    // Wrapping depends on standing exactly at an end, so 31 steps down to 30 and -1 up to 0. An
    // empty value counts as 0 and blanks around a number are ignored. The last case needs exact
    // integers: doubles of that size lie 16 apart, so adding 1 would be lost.
    for (const Case& c : {Case{"35", +1, "36"}, Case{"31", -1, "30"}, Case{"-3", -1, "-4"}, Case{"-2", +1, "-1"},
                          Case{"-1", +1, "0"}, Case{"", +1, "1"}, Case{" 7 ", -1, "6"}, Case{"32767", +1, "32768"},
                          // Past the 16-bit edge, in both directions.
                          Case{"32768", +1, "32769"}, Case{"32768", -1, "32767"}, Case{"-32768", -1, "-32769"},
                          Case{"-32769", +1, "-32768"}, Case{"99999", -1, "99998"},
                          Case{"123456789012345678", +1, "123456789012345679"}}) {
        SCOPED_TRACE(c.value);
        SetUp();
        g.settings.background = c.value;
        hl::extendedKey(c.step < 0 ? scan::kLeft : scan::kRight);
        runAndClose();
        EXPECT_EQ(g.settings.background, c.want);
    }
    // The lettering wraps down only from 1, so 0 goes to -1 and not to 4. It is stepped by clicks
    // because the left and right keys move the background.
    for (const Case& c :
         {Case{"7", +1, "8"}, Case{"0", -1, "-1"}, Case{"0", +1, "1"}, Case{"5", -1, "4"}, Case{"", -1, "-1"}}) {
        SCOPED_TRACE(c.value);
        SetUp();
        g.settings.lettering = c.value;
        hl::click(c.step < 0 ? 418 : 506, 260);
        runAndClose();
        EXPECT_EQ(g.settings.lettering, c.want);
    }
}

TEST_F(Setup, OptionButtonsSetTheirValuesAndShowThemChosen) {
    struct Case {
        int x, y;
        Text Settings::*setting;
        const char* start;
        const char* want;
        int plateX, plateY;  // a plate pixel of the chosen button
    };
    // The start value differs from the wanted one in each case, so a click that did nothing would
    // fail. "ALL" is there to show that the button writes its own spelling.
    const Case cases[] = {
        {300, 197, &Settings::melodyChoice, "1", "all", 295, 194},
        {270, 197, &Settings::melodyChoice, "all", "1", 260, 194},
        {338, 203, &Settings::melodyChoice, "ALL", "all", 295, 194},
        {300, 217, &Settings::melodiesOn, "an", "aus", 295, 214},
        {282, 243, &Settings::correctionOn, "aus", "an", 260, 234},
        {327, 263, &Settings::statisticsOn, "an", "aus", 295, 254},
        {260, 274, &Settings::taskMode, "N", "L1", 260, 274},
        {296, 274, &Settings::taskMode, "N", "L2", 296, 274},
        {352, 283, &Settings::taskMode, "L1", "N", 330, 274},
        {352, 98, &Settings::operationsPlayer1, "+", "+-:*", 260, 89},
        {313, 109, &Settings::operationsPlayer1, "+-", ":", 313, 109},
        {330, 158, &Settings::operationsPlayer1, "+-", ":*", 330, 149},
        {416, 89, &Settings::operationsPlayer2, "+", "+-:*", 416, 89},
        {469, 109, &Settings::operationsPlayer2, "+-", ":", 469, 109},
        {507, 158, &Settings::operationsPlayer2, "+-", ":*", 485, 149},
        {451, 129, &Settings::operationsPlayer2, "", "+:", 451, 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        SetUp();
        g.settings.*c.setting = c.start;
        hl::click(c.x, c.y);
        runOpen();
        EXPECT_EQ(g.settings.*c.setting, c.want);
        // Colour 14 marks the chosen button, so the picture has to follow the setting within the
        // same run.
        EXPECT_EQ(px(c.plateX, c.plateY), 14);
    }
}

TEST_F(Setup, ClicksBesideTheButtonsChangeNothing) {
    // Edges just outside hit rectangles, labels, wells, empty frame, and a
    // right press on a button.
    const int misses[][2] = {{295, 274}, {319, 274}, {415, 89},  {468, 109}, {283, 194}, {339, 203},
                             {259, 98},  {150, 93},  {238, 100}, {200, 150}, {460, 240}, {560, 100}};
    runOpen();
    const auto untouched = screenCopy();
    SetUp();
    for (const auto& m : misses) hl::click(m[0], m[1]);
    hl::click(265, 112, 2);  // right press on "+"
    for (int k : {scan::kUp, scan::kDown, scan::kPageUp}) hl::extendedKey(k);
    // Escape is among these keys and must not close the screen; if it did, runOpen would see no
    // exception and fail.
    hl::typeText("a+ \x1b\b");
    runOpen();
    EXPECT_TRUE(screenCopy() == untouched);
    const GameState d = defaultState();
    // The settings are compared as well, since one could change without being redrawn.
    for (int i = 0; i < Settings::kCount; ++i) EXPECT_EQ(g.settings.line(i), d.settings.line(i)) << "line " << i + 1;
}

TEST_F(Setup, OperationsOutsideTheListShowNoButtonChosen) {
    // Buttons are matched by their exact text, so "-+" is not "+-" although it names the same
    // operations.
    g.settings.operationsPlayer1 = "-+";
    g.settings.operationsPlayer2 = "+-";
    runOpen();
    EXPECT_EQ(countColour(255, 85, 360, 162, 14), 0);
    EXPECT_EQ(px(416, 129), 14);
    // Player 2's "+-" chosen, sunken; its ten neighbours magenta and raised.
    EXPECT_EQ(px(414, 128), 8);
    // Equal counts mean that all the yellow in player 2's block lies within the "+-" plate, so no
    // second button is shown as chosen.
    EXPECT_EQ(countColour(410, 85, 515, 162, 14), countColour(414, 128, 438, 139, 14));
    EXPECT_EQ(px(449, 128), 15);
}

TEST_F(Setup, AnUnknownTaskModeLeavesItsRowEmptyUntilClicked) {
    g.settings.taskMode = "n";
    hl::waitScript(100);
    runOpen();
    // The area is 116 columns by 19 rows, 2204 pixels, and all of them are the panel's grey: with
    // "n" in place of "N" not even unchosen buttons are drawn.
    EXPECT_EQ(countColour(250, 270, 365, 288, 7), 116 * 19);
    SetUp();
    g.settings.taskMode = "n";
    // The place of the "N" button takes the click although nothing is drawn there, and the row
    // then appears with the other two buttons unchosen.
    hl::click(340, 278);
    runOpen();
    EXPECT_EQ(g.settings.taskMode, "N");
    EXPECT_EQ(px(330, 274), 14);
    EXPECT_EQ(px(260, 274), 5);
    EXPECT_EQ(px(296, 274), 5);
}

TEST_F(Setup, AHeldButtonActsOnce) {
    hl::move(506, 193);
    hl::buttons(1, 0);
    // The button stays down over many passes. The background goes from 2 to 3 on this press and to
    // 4 on the second; a repeat while held would carry it further.
    hl::waitScript(500);
    hl::buttons(0);
    hl::buttons(1);
    hl::buttons(0);
    runAndClose();
    EXPECT_EQ(g.settings.background, "4");
}

TEST_F(Setup, AClickAndEnterInOnePassActBothOptionFirst) {
    hl::move(270, 197);
    hl::buttons(1, 0);
    hl::key("\r", 0);
    hl::buttons(0);
    runSetupScreen(g);  // returns: the Enter of the clicking pass closed it
    EXPECT_EQ(g.settings.melodyChoice, "1");
    // The second line is already 1. Had the Enter been handled before the click, the file would
    // still say "all" there.
    EXPECT_EQ(dir.read("PLOXTER.SET"), "+-:*\r\n1\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\n");
}

// Click and key are one test: together in one pass they step once.
TEST_F(Setup, ArrowClickAndArrowKeyOfOnePassStepOnce) {
    hl::move(418, 193);
    hl::buttons(1, 0);
    hl::extendedKey(scan::kLeft, 0);
    hl::buttons(0);
    runAndClose();
    // One step down from 2 gives 1; handling the click and the key separately would give 0.
    EXPECT_EQ(g.settings.background, "1");
}

TEST_F(Setup, LooksAsDrawn) {
    runOpen();
    EXPECT_TRUE(matchesGolden("setup_default"));

    SetUp();
    // The values are taken by position, in the order of the file's lines. The sixth, "x", matches
    // no operation button, so this picture also covers a block with none chosen.
    g.settings = {"-*", "1", "aus", "an", "aus", "x", "9", "L2", "3"};
    runOpen();
    EXPECT_TRUE(matchesGolden("setup_other"));
}

}  // namespace
}  // namespace vp::test
