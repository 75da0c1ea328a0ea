// Scoring, the evaluation backdrops and the result screens.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/platform.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/results.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;

// Every task of both sheets is 12 + 7 = 19.
GameState stateWithTasks(int players) {
    GameState g = defaultState();
    g.playerCount = static_cast<std::int16_t>(players);
    // Both sheets are filled even for one player, so a test can show that player two's tasks are
    // ignored because of playerCount and not because they are empty.
    for (auto& sheet : g.sheets)
        for (Task& t : sheet) {
            t.firstOperand = 12;
            t.secondOperand = 7;
            t.result = 19;
            t.displayText = "12+7";
        }
    return g;
}

// The player index is 0-based, and the four answers replace those of the whole sheet in task
// order.
void setAnswers(GameState& g, int player, std::array<int, 4> answers) {
    for (int i = 0; i < 4; ++i) g.sheets[player][i].answer = static_cast<std::int16_t>(answers[i]);
}

class EvalResults : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(EvalResults, ScoringComparesWithTheNumberOfTheTaskMode) {
    struct Case {
        const char* mode;
        std::array<int, 4> answers;
        int score;
    };
    // The right number is the result 19 in mode N, the first operand 12 in L1 and the second
    // operand 7 in L2. In L1 the answers 19, 12, 12, 7 therefore score 2, and in L2 the answers 7,
    // 19, 7, 7 score 3.
    const std::vector<Case> cases = {
        {"N", {19, 12, 7, 0}, 1},   {"L1", {19, 12, 12, 7}, 2},  // the result is no answer in this mode
        {"L2", {7, 19, 7, 7}, 3},   {"L1", {12, 12, 12, 12}, 4},
        {"n", {19, 19, 19, 19}, 0},  // no valid mode: nothing is right
        {"N", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GameState g = stateWithTasks(2);
        g.settings.taskMode = c.mode;
        setAnswers(g, 0, c.answers);
        setAnswers(g, 1, {19, 12, 7, 0});
        // Counts that start above zero show that scoring adds to the statistics instead of
        // replacing them: with a score of 1 they go from 5 and 3 to 6 and 6.
        g.statistics[0].right = 5;
        g.statistics[0].wrong = 3;
        computeScores(g);
        EXPECT_EQ(g.score[0], c.score);
        EXPECT_EQ(g.statistics[0].right, 5 + c.score);
        EXPECT_EQ(g.statistics[0].wrong, 3 + 4 - c.score);
        // Player two's right count depends on the mode, but right and wrong together must come to
        // the four tasks, even in the invalid mode where all count as wrong.
        EXPECT_EQ(g.statistics[1].right + g.statistics[1].wrong, 4);
    }
}

TEST_F(EvalResults, OnePlayerScoringLeavesPlayerTwoAlone) {
    GameState g = stateWithTasks(1);
    setAnswers(g, 0, {19, 19, 19, 1});
    setAnswers(g, 1, {19, 19, 19, 19});
    // These values differ from what scoring would leave: four right answers would give a score of
    // 4 and raise the right count from 9 to 13.
    g.score[1] = 2;
    g.statistics[1] = {5, 1, 2, 2, 9, 11};
    computeScores(g);
    EXPECT_EQ(g.score[0], 3);
    EXPECT_EQ(g.statistics[0].right, 3);
    EXPECT_EQ(g.statistics[0].wrong, 1);
    EXPECT_EQ(g.score[1], 2);
    EXPECT_EQ(g.statistics[1].right, 9);
    EXPECT_EQ(g.statistics[1].wrong, 11);
}

// The tile colours of one 8-pixel period of row y, starting at x 96.
std::vector<int> tileRow(int y) {
    // x 96 is a multiple of 8, so index i of the returned row is the tile colour for every x with
    // x % 8 == i.
    std::vector<int> v;
    for (int x = 96; x < 104; ++x) v.push_back(px(x, y));
    return v;
}

TEST_F(EvalResults, BackdropLayoutsAndTiles) {
    struct Case {
        int players, kind;
        bool tall;
        std::vector<int> tile;
    };
    // Kind 1 gets the tall panel for any player count here, while kinds 2 and 3 get it only with
    // two players. The tile depends on the kind alone.
    const std::vector<Case> cases = {
        {1, 1, true, {0, 0, 0, 0, 0, 0, 1, 1}},  {2, 1, true, {0, 0, 0, 0, 0, 0, 1, 1}},
        {1, 2, false, {0, 1, 1, 1, 0, 1, 0, 1}}, {2, 2, true, {0, 1, 1, 1, 0, 1, 0, 1}},
        {1, 3, false, {0, 1, 0, 0, 0, 1, 1, 1}}, {2, 3, true, {0, 1, 0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, kind " << c.kind);
        freshMachine();
        // Colour 6 serves as a marker: wherever it survives, the backdrop has not painted.
        fillBox(0, 0, 639, 349, 6);  // what the calculation field left
        GameState g = stateWithTasks(c.players);
        drawEvaluationBackdrop(g, c.kind);
        EXPECT_EQ(pointerCounter(), 0);
        EXPECT_EQ(tileRow(100), c.tile);
        EXPECT_EQ(tileRow(190), c.tile);
        // The tile covers the inner panel's bevel and stops at the rim.
        EXPECT_EQ(px(5, 100), c.tile[5]);
        // The tile is aligned to the screen and not to the panel: 634 is 79 * 8 + 2, hence index
        // 2.
        EXPECT_EQ(px(634, 100), c.tile[2]);
        EXPECT_EQ(px(4, 100), 7);
        EXPECT_EQ(px(0, 100), 15);
        // Only the rows 63-326 change (stars may fall to 60-62 and 327-329).
        EXPECT_EQ(countColour(0, 0, 639, 59, 6), 640 * 60);
        EXPECT_EQ(countColour(0, 330, 639, 349, 6), 640 * 20);
        if (c.tall) {
            EXPECT_EQ(tileRow(300), c.tile);
            EXPECT_EQ(px(320, 326), 8);
            // No marker pixel may be left, so the tall backdrop covers its whole area.
            EXPECT_EQ(countColour(0, 63, 639, 326, 6), 0);
        } else {
            EXPECT_EQ(px(320, 196), 8);
            EXPECT_EQ(px(320, 193), 7);
            // A star sky below the short panel: black with at most 150 stars.
            const int dark = countColour(0, 197, 639, 326, 0);
            // Rows 197 to 326 are 130 rows. Stars can overlap or be black, so fewer than 150 may
            // show, but the second check demands at least one.
            EXPECT_GE(dark, 640 * 130 - 150);
            EXPECT_LT(dark, 640 * 130);
        }
    }
}

TEST_F(EvalResults, AnnouncementHasAWhiteTopLeftAndADarkGreyBottomRightEdge) {
    drawAnnouncement("I", 12);
    // The box starts inside out, so the first lit pixel sets all four limits. The corner checks
    // below need a letter that reaches the corners of its box, as this one does; a round letter
    // would leave background there.
    int minX = 640, minY = 350, maxX = -1, maxY = -1;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (px(x, y) != 0) {
                minX = std::min(minX, x), minY = std::min(minY, y);
                maxX = std::max(maxX, x), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(px(minX, minY), 15);
    EXPECT_EQ(px(maxX, maxY), 8);
    EXPECT_EQ(minY, 72);  // the highlight layer sits one pixel above the main one
    // The white layer must stay a mere edge, with more of the main colour showing than of white.
    EXPECT_GT(countColour(0, 0, 639, 349, 12), countColour(0, 0, 639, 349, 15));
}

// Pixels of a colour in the rows of the announcement.
int announced(int colour) { return countColour(0, 72, 639, 90, colour); }

TEST_F(EvalResults, WinnerAndLoserRules) {
    enum Screen { Winner, Loser };
    struct Case {
        int players, score1, score2;
        Screen screen;
        int player;  // who is announced and counted
    };
    // With two players the higher score is announced as winner and the lower as loser, so 2:3
    // names index 1 on the winner screen and index 0 on the loser screen.
    const std::vector<Case> cases = {
        {1, 4, 0, Winner, 0}, {1, 3, 4, Loser, 0},  // player 2's score plays no part
        {2, 2, 3, Winner, 1}, {2, 2, 3, Loser, 0}, {2, 4, 1, Winner, 0}, {2, 4, 1, Loser, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players " << c.score1 << ":" << c.score2 << " "
                                        << (c.screen == Winner ? "winner" : "loser"));
        freshMachine();
        GameState g = stateWithTasks(c.players);
        // The scores are set directly without computeScores, so the answers on the sheets have no
        // influence here.
        g.score = {static_cast<std::int16_t>(c.score1), static_cast<std::int16_t>(c.score2)};
        // This must be a copy, because the screens below change the statistics in g.
        const auto before = g.statistics;
        drawEvaluationBackdrop(g, 1);
        if (c.screen == Winner) showWinner(g);
        else showLoser(g);
        EXPECT_EQ(pointerCounter(), 0);
        const int colour = c.player == 0 ? 12 : 10;
        EXPECT_GT(announced(colour), 100);
        // The other player's colour must be absent from the band, which shows that just one player
        // is announced.
        EXPECT_EQ(announced(colour == 12 ? 10 : 12), 0);
        for (int p = 0; p < 2; ++p) {
            const int raised = p == c.player ? 1 : 0;
            EXPECT_EQ(g.statistics[p].won, before[p].won + (c.screen == Winner ? raised : 0));
            EXPECT_EQ(g.statistics[p].lost, before[p].lost + (c.screen == Loser ? raised : 0));
            EXPECT_EQ(g.statistics[p].draws, 0);
            // Neither screen counts the game as played; a caller that relies on the games count
            // must raise it elsewhere.
            EXPECT_EQ(g.statistics[p].games, 0);
        }
    }
}

TEST_F(EvalResults, DrawCountsForBothInYellow) {
    GameState g = stateWithTasks(2);
    g.score = {2, 2};
    drawEvaluationBackdrop(g, 1);
    showDraw(g);
    EXPECT_EQ(g.statistics[0].draws, 1);
    EXPECT_EQ(g.statistics[1].draws, 1);
    // A draw must not also count as a win or a loss for either player.
    EXPECT_EQ(g.statistics[0].won + g.statistics[0].lost + g.statistics[1].won + g.statistics[1].lost, 0);
    EXPECT_GT(announced(14), 100);
    EXPECT_EQ(pointerCounter(), 0);
    EXPECT_TRUE(matchesGolden("eval_result_draw"));
}

TEST_F(EvalResults, PicturesNeverRepeatAndAllAppear) {
    // One state is kept through all rounds because it carries the last picture numbers that the
    // next choice has to avoid.
    GameState g = stateWithTasks(2);
    g.score = {1, 3};
    std::set<int> wins, losses;
    // Picture numbers start at 1, so 0 matches none and the first round passes the comparison.
    int lastWin = 0, lastLose = 0;
    for (int game = 0; game < 150; ++game) {
        showWinner(g);
        showLoser(g);
        ASSERT_NE(g.lastWinPicture, lastWin);
        ASSERT_NE(g.lastLosePicture, lastLose);
        ASSERT_GE(g.lastWinPicture, 1);
        ASSERT_LE(g.lastWinPicture, 14);
        ASSERT_GE(g.lastLosePicture, 1);
        ASSERT_LE(g.lastLosePicture, 3);
        lastWin = g.lastWinPicture;
        lastLose = g.lastLosePicture;
        wins.insert(lastWin);
        losses.insert(lastLose);
    }
    // With an even choice among the 13 other pictures, a given one stays unseen through 150 rounds
    // with a chance of about (12/13)^149, below 1 in 100000.
    EXPECT_EQ(wins.size(), 14u);
    EXPECT_EQ(losses.size(), 3u);
}

TEST_F(EvalResults, ScreensOfOneAndTwoPlayers) {
    GameState one = stateWithTasks(1);
    one.playerNames[0] = "Katharina";
    one.score[0] = 4;
    // The picture is chosen at random, so the generator state is fixed before anything is drawn;
    // otherwise the golden image would not be reproducible.
    setRandomState(1234);
    drawEvaluationBackdrop(one, 1);
    showWinner(one);
    EXPECT_TRUE(matchesGolden("eval_result_winner_1p"));

    // A fresh machine keeps the first screen from showing through in the second golden image.
    freshMachine();
    GameState two = stateWithTasks(2);
    // At 3:1 the loser screen announces player two.
    two.score = {3, 1};
    setRandomState(99);
    drawEvaluationBackdrop(two, 1);
    showLoser(two);
    EXPECT_TRUE(matchesGolden("eval_result_loser_2p"));
}

}  // namespace
}  // namespace vp::test
