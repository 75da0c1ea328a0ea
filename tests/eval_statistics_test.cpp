// The statistics screen: the six rows of each player and the faces whose
// mouths follow the balance of wins.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "program/program.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/results.h"
#include "screens/evaluation/statistics_screen.h"
#include "tests/support.h"
#include "ui/bitmap_text.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Draws the statistics screen on a headless machine and reads the outcome back from its pixels.
// Expected text rows are redrawn on a second fresh screen and compared region by region, while a
// face is reduced to one Mouth value by probing around its centre row, 150 for player 1 and 250
// for player 2. Input is queued before the call that consumes it. Some tests fill in the
// statistics by hand, others let evaluateGame derive them from answered tasks.
enum class Mouth { Smile, Straight, Frown, None };

// The tests compare these words rather than the enum values, so a failure prints which mouth was
// seen and which was wanted.
const char* name(Mouth m) {
    switch (m) {
    case Mouth::Smile: return "smile";
    case Mouth::Straight: return "straight";
    case Mouth::Frown: return "frown";
    default: return "none";
    }
}

// Reads the mouth of the face centred at (500, c).  A smile's arcs end high
// at the corners of the mouth, a frown's low; the straight mouth is a red bar.
Mouth mouthAt(int c) {
    // The bar has a black middle, so both the red at its left part and the black at its centre
    // must be there.
    if (px(489, c + 8) == 4 && px(500, c + 10) == 0) return Mouth::Straight;
    // Both windows are four pixels wide at the left corner of the mouth, one above and one below
    // its middle. Colour in exactly one of them decides; in both or in neither, the result is
    // None.
    const int high = countColour(484, c + 5, 487, c + 9, 5);
    const int low = countColour(484, c + 13, 487, c + 17, 5);
    if (high > 0 && low == 0) return Mouth::Smile;
    if (low > 0 && high == 0) return Mouth::Frown;
    return Mouth::None;
}

// Copies the colours row by row with both corners included, so two copies of the same rectangle
// are equal only if every pixel matches.
std::vector<std::uint8_t> region(int x1, int y1, int x2, int y2) {
    std::vector<std::uint8_t> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(static_cast<std::uint8_t>(px(x, y)));
    return v;
}

void runStatistics(const GameState& g) {
    drawEvaluationBackdrop(g, 3);
    // The key has to be waiting before showStatistics runs, as nothing can be typed while the call
    // is in progress.
    hl::key("\r");
    showStatistics(g);
}

class EvalStatistics : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
    ScratchDir dir;  // where the evaluation writes the game's history
};

TEST_F(EvalStatistics, RowsCarryTheNumberInItsSignPosition) {
    GameState g = defaultState();
    // The values stand in the order of the rows: 3 games, 1 won, 2 lost, 0 draws, 11 right, -4
    // wrong. The negative count is there to fill the sign position, which stays blank for the
    // others.
    g.statistics[0] = {3, 1, 2, 0, 11, -4};
    g.statistics[1] = {12, 10, 0, 2, 480, 0};
    hl::key("\r");
    showStatistics(g);  // on a black screen, to compare the text alone
    // Between the name bars (98-109 and 198-209).
    const auto drawn1 = region(20, 110, 460, 196), drawn2 = region(20, 211, 460, 295);
    // The drawn regions are already copied, so the screen can be reused for the expected text.
    freshMachine();
    const std::vector<const char*> rows1 = {
        "SPIELE                     : 3", "GEWONNEN                   : 1",  "VERLOREN                   : 2",
        "UNENTSCHIEDEN              : 0", "RICHTIG GERECHNETE AUFGABEN: 11", "FALSCH  GERECHNETE AUFGABEN:-4",
    };
    const std::vector<const char*> rows2 = {
        "SPIELE                     : 12", "GEWONNEN                   : 10",  "VERLOREN                   : 0",
        "UNENTSCHIEDEN              : 2",  "RICHTIG GERECHNETE AUFGABEN: 480", "FALSCH  GERECHNETE AUFGABEN: 0",
    };
    // Rows are 13 pixels apart: player 1's run from y = 115 to 180, player 2's from 215 to 280,
    // all inside the compared regions.
    for (int i = 0; i < 6; ++i) {
        drawText8x8(rows1[i], 27, 115 + 13 * i, 10, 0, 14);
        drawText8x8(rows2[i], 27, 215 + 13 * i, 10, 0, 14);
    }
    EXPECT_TRUE(drawn1 == region(20, 110, 460, 196));
    EXPECT_TRUE(drawn2 == region(20, 211, 460, 295));
}

TEST_F(EvalStatistics, MouthsFollowTheBalanceOfWins) {
    struct Case {
        int players;
        std::int16_t won1, lost1, won2;
        Mouth mouth1, mouth2;
    };
    // A lone player's wins are set against the same player's losses, two players' wins against
    // each other. With 3 won and 5 lost against 1 won, player 1 still smiles. The second mouth of
    // a one-player case is not checked.
    const std::vector<Case> cases = {
        {1, 0, 1, 5, Mouth::Frown, Mouth::None},  // player 2's wins play no part
        {1, 1, 1, 0, Mouth::Straight, Mouth::None},
        {1, 2, 1, 9, Mouth::Smile, Mouth::None},
        {1, 0, 0, 0, Mouth::Straight, Mouth::None},
        {2, 2, 0, 2, Mouth::Straight, Mouth::Straight},  // only the wins are compared
        {2, 3, 5, 1, Mouth::Smile, Mouth::Frown},
        {2, 0, 0, 1, Mouth::Frown, Mouth::Smile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, won " << c.won1 << " lost " << c.lost1
                                        << ", player 2 won " << c.won2);
        // Each case needs its own screen, or a face left by the one before could be read or
        // counted.
        freshMachine();
        GameState g = defaultState();
        g.playerCount = static_cast<std::int16_t>(c.players);
        g.statistics[0].won = c.won1;
        g.statistics[0].lost = c.lost1;
        g.statistics[1].won = c.won2;
        runStatistics(g);
        EXPECT_STREQ(name(mouthAt(150)), name(c.mouth1));
        if (c.players == 2) EXPECT_STREQ(name(mouthAt(250)), name(c.mouth2));
        else EXPECT_EQ(countColour(470, 220, 530, 280, 14), 0);  // no second face
        // The pointer is shown again at the end: every hide was matched by a show.
        EXPECT_EQ(pointerCounter(), 0);
    }
}

TEST_F(EvalStatistics, FaceIsAYellowDiscWithARedRimEyesAndNose) {
    drawStatisticsFace(150);
    // The rim's top is at 150 - 22 = 128 and its left edge at 500 - 30 = 470.
    EXPECT_EQ(px(500, 150 - 22), 4);  // vertical radius 22 on this screen
    EXPECT_EQ(px(470, 150), 4);
    EXPECT_EQ(px(480, 150), 14);
    EXPECT_EQ(px(488, 143), 0);
    EXPECT_EQ(px(512, 143), 0);
    EXPECT_EQ(px(500, 145), 4);
    EXPECT_EQ(px(500, 155), 4);
    EXPECT_EQ(px(500, 165), 14);  // the mouth comes later
    // The disc covers rows 128 to 172, so no yellow may appear above or below them.
    EXPECT_EQ(countColour(0, 0, 639, 127, 14) + countColour(0, 173, 639, 349, 14), 0);
}

// Games played through the main loop's evaluation with only the statistics
// screen on; a click after the pauses before it ends it.
void playGame(GameState& g, int right) {
    for (int i = 0; i < 4; ++i) {
        Task& t = g.sheets[0][i];
        t.firstOperand = 3;
        t.secondOperand = 4;
        t.result = 7;
        t.displayText = "3+4";
        // The first `right` tasks get the correct 7, the rest a wrong 8.
        t.answer = static_cast<std::int16_t>(i < right ? 7 : 8);
    }
    hl::waitScript(5000);
    hl::click(300, 200);
    evaluateGame(g);
}

TEST_F(EvalStatistics, AfterGamesOfOnePlayer) {
    GameState g = defaultState();
    g.playerCount = 1;
    g.settings.melodiesOn = "aus";
    g.settings.correctionOn = "aus";
    playGame(g, 3);
    // A reference into g, so it sees what the evaluation has added.
    const Statistics& s = g.statistics[0];
    EXPECT_EQ(s.games, 1);
    EXPECT_EQ(s.won, 0);
    EXPECT_EQ(s.lost, 1);
    EXPECT_EQ(s.draws, 0);
    EXPECT_EQ(s.right, 3);
    EXPECT_EQ(s.wrong, 1);
    EXPECT_STREQ(name(mouthAt(150)), "frown");
    // The same state goes on: three of four right was a loss, four of four is a win. One each
    // makes the mouth straight, and the right answers add up to 3 + 4 = 7.
    playGame(g, 4);
    EXPECT_STREQ(name(mouthAt(150)), "straight");
    EXPECT_EQ(g.statistics[0].games, 2);
    EXPECT_EQ(g.statistics[0].right, 7);
}

TEST_F(EvalStatistics, AfterADrawAsTheFirstGameOfTwo) {
    GameState g = defaultState();
    g.settings.melodiesOn = "aus";
    g.settings.correctionOn = "aus";
    // Both sheets are answered without a mistake, so neither player is ahead. Each gets a draw and
    // no win, and 0 wins against 0 gives two straight mouths.
    for (int p = 0; p < 2; ++p)
        for (Task& t : g.sheets[p]) {
            t.result = 7;
            t.answer = 7;
        }
    hl::waitScript(5000);
    hl::click(300, 200);
    evaluateGame(g);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(g.statistics[p].draws, 1);
        EXPECT_EQ(g.statistics[p].won, 0);
        EXPECT_EQ(g.statistics[p].games, 1);
        EXPECT_EQ(g.statistics[p].right, 4);
    }
    EXPECT_STREQ(name(mouthAt(150)), "straight");
    EXPECT_STREQ(name(mouthAt(250)), "straight");
}

TEST_F(EvalStatistics, ScreensOfOneAndTwoPlayers) {
    GameState one = defaultState();
    one.playerCount = 1;
    one.statistics[0] = {1, 0, 1, 0, 3, 1};
    runStatistics(one);
    EXPECT_TRUE(matchesGolden("eval_statistics_1p"));

    // The second picture must start from a fresh screen, not on top of the first.
    freshMachine();
    GameState g = defaultState();
    g.playerNames = {"Friederike", "Jan"};
    g.statistics[0] = {5, 3, 1, 1, 14, 6};
    g.statistics[1] = {5, 1, 3, 1, 9, 11};
    runStatistics(g);
    EXPECT_TRUE(matchesGolden("eval_statistics_2p"));
}

}  // namespace
}  // namespace vp::test
