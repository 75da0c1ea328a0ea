// The correction screen: the wrongly answered tasks as entered and as
// right, in every task mode, and the praise for a clean sheet.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/correction.h"
#include "screens/evaluation/results.h"
#include "tests/support.h"
#include "ui/bitmap_text.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

std::vector<std::uint8_t> screen() {
    const std::uint8_t* fb = framebuffer();
    return {fb, fb + kScreenWidth * kScreenHeight};
}

// Task i (0-based) of both sheets is (10 + i) + 7; `wrong` lists the tasks
// answered wrongly (with 0), the others are answered right in mode N.
GameState correctionState(int players, const std::vector<int>& wrong1, const std::vector<int>& wrong2) {
    GameState g = defaultState();
    g.playerCount = static_cast<std::int16_t>(players);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 4; ++i) {
            Task& t = g.sheets[p][i];
            t.firstOperand = static_cast<std::int16_t>(10 + i);
            t.secondOperand = 7;
            t.result = static_cast<std::int16_t>(17 + i);
            t.displayText = std::to_string(10 + i) + "+7";
            t.answer = t.result;
        }
    for (int i : wrong1) g.sheets[0][i].answer = 0;
    for (int i : wrong2) g.sheets[1][i].answer = 0;
    return g;
}

// Shows the screen over its backdrop and lets a key end it.
void runCorrection(GameState& g) {
    computeScores(g);
    drawEvaluationBackdrop(g, 2);
    hl::key("\r");
    showCorrection(g);
}

// White pixels in the band of one listed row (x 27 to the right edge).
int rowInk(int y) { return countColour(27, y, 620, y + 7, 15); }

class EvalCorrection : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(EvalCorrection, RowsShowTheEnteredAndTheRightVersionInEveryMode) {
    struct Case {
        const char* mode;
        Text display;
        int answer;
        Text entered, right;
    };
    const std::vector<Case> cases = {
        {"N", "12+7", 20, "12+7=20", "12+7=19"},       {"N", "12+7", 0, "12+7=0", "12+7=19"},
        {"N", "12+7", -3, "12+7=-3", "12+7=19"},       {"L1", "\x05+7=19", 11, "11+7=19", "12+7=19"},
        {"L2", "12+\x06=19", 5, "12+5=19", "12+7=19"}, {"L2", "12+\x06=19", 0, "12+0=19", "12+7=19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        freshMachine();
        GameState g = defaultState();
        g.settings.taskMode = c.mode;
        drawCorrectionRow(g, c.display, 12, 7, c.answer, 19, 145);
        const auto drawn = screen();
        freshMachine();
        drawText8x8(c.entered, 27, 145, 10, 0, 15);
        drawText8x8(c.right, 297, 145, 10, 0, 15);
        EXPECT_TRUE(drawn == screen());
    }
}

TEST_F(EvalCorrection, WrongTasksAreListedFromTheTop) {
    GameState g = correctionState(1, {1, 3}, {});
    runCorrection(g);
    EXPECT_GT(rowInk(130), 0);
    EXPECT_GT(rowInk(145), 0);
    EXPECT_EQ(rowInk(160), 0);
    EXPECT_EQ(rowInk(175), 0);
    EXPECT_EQ(countColour(5, 67, 634, 192, 11), 0);  // no big lettering (stars below may be any colour)
    EXPECT_EQ(pointerCounter(), 0);
    EXPECT_TRUE(matchesGolden("eval_correction_1p"));
}

TEST_F(EvalCorrection, CleanSheetsArePraised) {
    struct Case {
        int players;
        std::vector<int> wrong1, wrong2;
        bool praise1, praise2, super;
        int rows2;
    };
    const std::vector<Case> cases = {
        {1, {}, {0, 1, 2, 3}, true, false, false, 0},  // player 2's sheet is not shown
        {2, {}, {}, true, true, true, 0},
        {2, {}, {0, 1, 2, 3}, true, false, false, 4},
        {2, {2}, {}, false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, " << c.wrong1.size() << " and " << c.wrong2.size()
                                        << " wrong");
        freshMachine();
        GameState g = correctionState(c.players, c.wrong1, c.wrong2);
        runCorrection(g);
        // "ALLES RICHTIG" is white, light grey and black; the rows are white only.
        EXPECT_EQ(countColour(30, 145, 400, 170, 7) > 100, c.praise1);
        EXPECT_EQ(countColour(30, 245, 400, 270, 7) > 100, c.praise2);
        EXPECT_EQ(countColour(0, 63, 639, 326, 11) > 100, c.super);     // "SUPER" in light cyan
        EXPECT_EQ(countColour(440, 130, 639, 290, 12) > 100, c.super);  // "NOTE1" in light red
        if (c.players == 2 && !c.praise2) {
            int rows = 0;
            for (int y = 230; y <= 275; y += 15) rows += rowInk(y) > 0;
            EXPECT_EQ(rows, c.rows2);
        } else if (c.players == 1) {
            EXPECT_EQ(px(20, 203), 0);  // no second bar: the star sky
        }
    }
}

TEST_F(EvalCorrection, BothPlayersGolden) {
    GameState g = correctionState(2, {}, {0, 2});
    g.playerNames = {"Maximilian", "Eva"};
    runCorrection(g);
    EXPECT_TRUE(matchesGolden("eval_correction_2p"));
    freshMachine();
    GameState super = correctionState(2, {}, {});
    runCorrection(super);
    EXPECT_TRUE(matchesGolden("eval_correction_super"));
}

TEST_F(EvalCorrection, NoRowsInAnUnknownTaskMode) {
    GameState g = correctionState(2, {0}, {1});
    g.settings.taskMode = "L3";
    runCorrection(g);
    EXPECT_EQ(g.score[0], 0);
    for (int y : {130, 145, 160, 175, 230, 245, 260, 275}) EXPECT_EQ(rowInk(y), 0) << y;
}

TEST_F(EvalCorrection, NameBarsSpanTheWidthWhateverTheName) {
    for (const char* name : {"Al", "Johannes", "Bartholomaeus-Friedrich"}) {
        SCOPED_TRACE(name);
        freshMachine();
        GameState g = correctionState(2, {}, {});
        g.playerNames = {name, name};
        runCorrection(g);
        for (int top : {98, 198}) {
            const int fill = top == 98 ? 12 : 10;
            EXPECT_EQ(px(14, top), 15);  // raised plate: white left edge
            EXPECT_EQ(px(628, top + 5), 8);
            EXPECT_EQ(px(627, top + 5), fill);
            EXPECT_NE(px(629, top + 5), fill);
            EXPECT_EQ(px(628, top + 11), 8);
        }
    }
}

TEST_F(EvalCorrection, WaitsForAFreshKeyOrClick) {
    GameState g = correctionState(1, {0}, {});
    computeScores(g);
    drawEvaluationBackdrop(g, 2);
    // A key typed before the screen opened is discarded, not taken as the answer.
    hl::key("x", 0);
    EXPECT_THROW(showCorrection(g), hl::ScriptExhausted);

    freshMachine();
    hl::key("a", 0);
    hl::click(300, 200, 1, 500);
    showCorrection(g);
    EXPECT_TRUE(hl::scriptEmpty() || hl::scriptLeft() == 1);  // only the release may be left

    freshMachine();
    hl::key("a", 0);
    hl::key("b", 500);
    hl::key("c", 0);
    showCorrection(g);
    EXPECT_EQ(readKey(), "c");  // the key that ended the wait was consumed
}

}  // namespace
}  // namespace vp::test
