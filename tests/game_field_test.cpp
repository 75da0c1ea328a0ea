// The calculation field, its answer boxes and task lamps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "screens/game/answer_box.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "tests/support.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp {
namespace {

namespace headless = platform::headless;
using headless::ScriptExhausted;

struct Point {
    int x, y;
};

// Boxes 1-4 are player 1's tasks, 5-8 player 2's.
Point lamp(int box) { return {box <= 4 ? 30 : 370, 120 + 50 * ((box - 1) % 4)}; }
Point boxCorner(int box) { return {box <= 4 ? 50 : 390, 110 + 50 * ((box - 1) % 4)}; }

constexpr Point kAllOk{530, 303}, kLeave{100, 303}, kSetup{190, 303}, kPlayers{350, 303};
constexpr Point kHelp{34, 303}, kAbout{607, 303};
constexpr Point kYes{100, 138}, kNo{220, 138};

void click(Point p, int button = 1) { headless::click(p.x, p.y, button); }

std::vector<int> pixels(int x1, int y1, int x2, int y2) {
    std::vector<int> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(platform::getPixel(x, y));
    return v;
}

// The box holds exactly `text` in light blue, with nothing left over of
// earlier digits (checked against a freshly drawn box; the screen is
// changed, so call this last).
::testing::AssertionResult boxShows(int box, const Text& text) {
    const Point c = boxCorner(box);
    const auto seen = pixels(c.x, c.y, c.x + 200, c.y + 20);
    drawPanel3D(c.x, c.y, 200, 20, 7, 1, 0);
    drawText8x8WideTallProp(text, c.x + 5, c.y + 4, 20, 0, 9);
    if (seen == pixels(c.x, c.y, c.x + 200, c.y + 20)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << box << " does not show exactly \"" << text << "\"";
}

int hintsShown() {
    int n = 0;
    for (const auto& s : headless::sounds())
        if (s.tone && s.frequency == 400) ++n;
    return n;
}

// Colour inside a button's plate, left of its text.
int plateColour(int textOriginX) { return platform::getPixel(textOriginX + 1, 299); }

class GameField : public ::testing::Test {
protected:
    void SetUp() override {
        test::freshMachine();
        g = test::defaultState();
        platform::setRandomState(12345);
        generateTaskSheets(g);
    }
    std::int16_t& answer(int box) { return g.sheets[(box - 1) / 4][(box - 1) % 4].answer; }
    std::array<int, 8> answers() {
        std::array<int, 8> a{};
        for (int box = 1; box <= 8; ++box) a[box - 1] = answer(box);
        return a;
    }
    GameState g;
};

TEST_F(GameField, TwoPlayerFieldAsDrawn) {
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_TRUE(test::matchesGolden("field_two_players"));
}

TEST_F(GameField, OnePlayerFieldWithTheSpacePicture) {
    g.playerCount = 1;
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_TRUE(test::matchesGolden("field_one_player"));
}

TEST_F(GameField, ACountOfNeitherOneNorTwoShowsNoPictureAndNoSecondSheet) {
    for (int count : {0, 3, -1}) {
        SCOPED_TRACE(count);
        test::freshMachine();
        g.playerCount = static_cast<std::int16_t>(count);
        EXPECT_THROW(runCalculationField(g), ScriptExhausted);
        EXPECT_EQ(test::countColour(301, 109, 589, 280, 0), 0) << "the space picture's black panel";
        // Background 2 has neither black nor grey: what is drawn shows.
        EXPECT_EQ(test::countColour(390, 110, 590, 130, 7), 0) << "player 2's first answer box";
        EXPECT_EQ(test::px(30, 120), 8);
        EXPECT_NE(test::px(370, 120), 8) << "player 2's first lamp";
    }
}

TEST_F(GameField, TwoPlayersChainAlternatesBetweenThePlayers) {
    click(lamp(1));
    headless::typeText("11\r55");
    // A left click confirms too; on " Alles OK " it does not also end the
    // game, though the chain goes back to box 2 only in the next pass.
    click(kAllOk);
    for (const char* typed : {"22\r", "66\r", "33\r", "77\r", "44\r", "88\r"}) headless::typeText(typed);
    headless::typeText("9\r");  // the chain has ended: nowhere to go
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(g.nextAction, next_action::kEvaluate);
    EXPECT_EQ(answers(), (std::array<int, 8>{11, 22, 33, 44, 55, 66, 77, 88}));
    for (int box = 1; box <= 8; ++box) EXPECT_EQ(test::px(lamp(box).x, lamp(box).y), 8) << box;
    EXPECT_EQ(plateColour(485), 14);  // " Alles OK " stays pressed
    EXPECT_EQ(platform::pointerCounter(), 0);
    EXPECT_TRUE(boxShows(6, "66"));
}

TEST_F(GameField, OnePlayerChainRunsDownTheSheetAndStops) {
    g.playerCount = 1;
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    const auto picture = pixels(300, 108, 590, 281);

    SetUp();
    g.playerCount = 1;
    headless::typeText("12");  // no box is open yet: dropped
    click(lamp(5));            // inside the space picture: opens nothing
    headless::typeText("5\r");
    click(lamp(1));
    for (const char* typed : {"1\r", "2\r", "3\r", "4\r", "6\r"}) headless::typeText(typed);
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(answers(), (std::array<int, 8>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(pixels(300, 108, 590, 281), picture);  // nothing lit or typed in the picture
}

TEST_F(GameField, EscapeEndsTheChainAndDarkensTheLamp) {
    click(lamp(1));
    headless::typeText("3\r4\r5\r6\x1b");  // boxes 1, 5, 2, then 6 cancelled
    headless::typeText("77\r");
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_EQ(answers(), (std::array<int, 8>{3, 5, 0, 0, 4, 6, 0, 0}));
    EXPECT_EQ(test::px(lamp(6).x, lamp(6).y), 8);
    for (int box = 1; box <= 8; ++box)
        EXPECT_EQ(test::countColour(lamp(box).x - 9, lamp(box).y - 7, lamp(box).x + 9, lamp(box).y + 7, 4), 0) << box;
    EXPECT_EQ(platform::pointerCounter(), 0);  // no box open
}

TEST_F(GameField, OpeningABoxLightsItsLampAndHidesThePointer) {
    click(lamp(3));
    headless::typeText("7");
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);  // still typing into box 3
    EXPECT_EQ(test::px(lamp(3).x, lamp(3).y), 4);
    for (int box : {1, 2, 4, 5, 6, 7, 8}) EXPECT_EQ(test::px(lamp(box).x, lamp(box).y), 8) << box;
    EXPECT_LT(platform::pointerCounter(), 0);
    EXPECT_TRUE(boxShows(3, "7"));
}

TEST_F(GameField, ReopenedBoxEditsItsEarlierAnswer) {
    click(lamp(7));
    headless::typeText("42\x1b");
    click(lamp(7));
    headless::typeText("\b7");
    click(lamp(7), 2);  // a right click confirms nothing: it cancels, keeping 47
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(answer(7), 47);
    EXPECT_TRUE(boxShows(7, "47"));
}

TEST_F(GameField, LeftClickConfirmsAndChainsOn) {
    g.playerCount = 1;
    click(lamp(2));
    headless::typeText("8");
    click(kAllOk);  // confirms box 2 and opens box 3; this click does not count for the button
    headless::typeText("9\x1b");
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(answer(2), 8);
    EXPECT_EQ(answer(3), 9);
}

TEST_F(GameField, RightClicksAndClicksBetweenButtonsDoNothing) {
    for (Point p : {kAllOk, kLeave, kSetup, lamp(1), lamp(8)}) click(p, 2);
    for (Point p : {Point{150, 303}, Point{234, 303}, Point{41, 303}, Point{30, 127}, Point{38, 120}}) click(p);
    headless::typeText("5\r");
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_EQ(g.nextAction, next_action::kEvaluate);
    EXPECT_EQ(answers(), (std::array<int, 8>{}));
    EXPECT_EQ(plateColour(485), 4);
    EXPECT_EQ(plateColour(52), 3);
    EXPECT_EQ(test::px(lamp(1).x, lamp(1).y), 8);
}

TEST_F(GameField, AllesOkWithoutAnswersEvaluatesZeros) {
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(g.nextAction, next_action::kEvaluate);
    EXPECT_EQ(answers(), (std::array<int, 8>{}));
}

TEST_F(GameField, ClickAboveTheFieldPlaysTheBannerTune) {
    const auto backgroundMusic = [] {
        int n = 0;
        for (const auto& s : headless::sounds())
            if (!s.tone && !s.foreground) ++n;
        return n;
    };
    headless::click(320, 58);  // just below the strip: nothing
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_EQ(backgroundMusic(), 0);
    headless::click(320, 57);
    EXPECT_THROW(runCalculationField(g), ScriptExhausted);
    EXPECT_GE(backgroundMusic(), 10);
}

TEST_F(GameField, HelpAndAboutReturnToRest) {
    // A key after each button closes the pop-up it opens.
    click(kHelp);
    headless::key("\r");
    click(kAbout);
    headless::key("\r");
    click(kAllOk);
    runCalculationField(g);
    EXPECT_EQ(g.nextAction, next_action::kEvaluate);
    EXPECT_EQ(plateColour(27), 2);
    EXPECT_EQ(plateColour(600), 6);
}

// These answer the real confirmation pop-up as a player would.
TEST_F(GameField, ConfirmedButtonsLeaveWithTheirAction) {
    const struct {
        Point button;
        std::int16_t nextAction;
    } cases[] = {
        {kLeave, next_action::kLeave},
        {kPlayers, next_action::kPlayerDialogs},
        {kSetup, next_action::kSetup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextAction);
        SetUp();
        click(c.button);
        click(kYes);
        runCalculationField(g);
        EXPECT_EQ(g.nextAction, c.nextAction);
        EXPECT_EQ(g.confirmResult, 1);
    }
    EXPECT_EQ(plateColour(155), 14);  // " SETUP " stays pressed for the setup screen
}

TEST_F(GameField, RefusedButtonsReturnToRestAndTheGameGoesOn) {
    const struct {
        Point button;
        int textOrigin;
    } cases[] = {{kLeave, 52}, {kPlayers, 240}, {kSetup, 155}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textOrigin);
        SetUp();
        click(lamp(1));
        headless::typeText("12\x1b");
        click(c.button);
        click(kNo);
        click(lamp(1));
        headless::typeText("3\x1b");
        click(kAllOk);
        runCalculationField(g);
        EXPECT_EQ(g.nextAction, next_action::kEvaluate);
        EXPECT_EQ(answer(1), 123);
        EXPECT_EQ(plateColour(c.textOrigin), 3);
    }
}

// ------------------------------------------------------------ answer box

class AnswerBox : public ::testing::Test {
protected:
    void SetUp() override {
        test::freshMachine();
        platform::mouseHide();
        drawPanel3D(50, 110, 200, 20, 7, 1, 0);
        value = 0;
        cancelled = -1;
        shown.clear();
    }
    // Draws what the box showed before it opened.
    void showing(const Text& text) {
        drawText8x8WideTallProp(text, 55, 114, 20, 0, 9);
        shown = text;
    }
    void enter() { enterAnswer(55, 114, value, cancelled, shown); }
    std::int16_t value = 0, cancelled = -1;
    Text shown;
};

TEST_F(AnswerBox, TypingAndItsLimits) {
    const struct {
        const char* keys;
        int value;
        const char* shown;
        int hints;
    } cases[] = {
        {"123\r", 123, "123", 0},
        {"1234567\r", 12345, "12345", 2},  // five digits at most
        {"000012\r", 1, "00001", 1},       // also with leading zeros
        {"15001\r", 1500, "1500", 1},      // above 15000
        {"15000\r", 15000, "15000", 0},
        {"99999\r", 9999, "9999", 1},
        {"\b\b\r", 0, "", 0},
        {"12\b3\r", 13, "13", 0},
        {"4\b\r", 0, "", 0},
        {"a -1x\t\r", 1, "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        headless::typeText(c.keys);
        enter();
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(hintsShown(), c.hints);
        EXPECT_TRUE(boxShows(1, c.shown));
    }
}

TEST_F(AnswerBox, ArrowKeysDoNothing) {
    headless::extendedKey(platform::scan::kLeft);
    headless::typeText("8");
    headless::extendedKey(platform::scan::kDelete);
    headless::key("\r");
    enter();
    EXPECT_EQ(value, 8);
}

TEST_F(AnswerBox, ConfirmAndCancelBothStoreTheValue) {
    const struct {
        int button;  // 0: the key below
        const char* key;
        int cancelled;
    } cases[] = {{0, "\r", 0}, {1, "", 0}, {0, "\x1b", 1}, {2, "", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SetUp();
        headless::typeText("7");
        if (c.button) headless::click(400, 250, c.button);
        else headless::key(c.key);
        enter();
        EXPECT_EQ(value, 7);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_TRUE(boxShows(1, "7"));
    }
}

TEST_F(AnswerBox, OpensWithTheDigitsOfItsAnswer) {
    const struct {
        int answer;
        const char* before;
        const char* typed;
        int value;
        const char* after;
    } cases[] = {
        {0, "0", "5\r", 5, "5"},   // a typed 0 opens empty
        {7, "007", "\r", 7, "7"},  // leading zeros are gone
        {47, "47", "\b\b9\r", 9, "9"},
        {123, "123", "\r", 123, "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SetUp();
        showing(c.before);
        value = static_cast<std::int16_t>(c.answer);
        headless::typeText(c.typed);
        enter();
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(boxShows(1, c.after));
    }
}

TEST_F(AnswerBox, TheOpeningClickDoesNotConfirm) {
    // The box opens while the click that opened it is still held.
    mouseButtonLatch = 1;
    headless::buttons(1, 0);
    headless::typeText("3");
    headless::buttons(0);
    headless::typeText("4\r");
    enter();
    EXPECT_EQ(value, 34);
}

TEST(TaskLamp, RedOnlyGoesDarkTogetherWithItsRing) {
    test::freshMachine();
    platform::fillBox(0, 0, 100, 100, 8);
    drawTaskLamp(30, 30, 1, 1);
    EXPECT_EQ(test::px(30, 30), 8);
    EXPECT_EQ(test::px(30 + 7, 30), 7);  // the ring between lamp and rim
    drawTaskLamp(30, 30, 0, 0);
    EXPECT_EQ(test::px(30, 30), 4);
    drawTaskLamp(30, 30, 1, 0);  // the fill starts on its own border colour
    EXPECT_EQ(test::px(30, 30), 4);
    drawTaskLamp(30, 30, 1, 1);
    EXPECT_EQ(test::px(30, 30), 8);
    EXPECT_EQ(test::countColour(20, 20, 40, 40, 4), 0);
    // Lit from the lower right: white lower-right rims, dark upper-left.
    EXPECT_EQ(test::px(30 + 9, 30), 15);
    EXPECT_EQ(test::px(30 - 9, 30), 8);
}

}  // namespace
}  // namespace vp
