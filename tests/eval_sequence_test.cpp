// Whole evaluations as the main loop runs them: screens, melodies or
// pauses in their order, and the statistics over a sequence of games.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/backend.h"
#include "platform/platform.h"
#include "program/program.h"
#include "screens/evaluation/melodies.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

constexpr std::uint64_t kSecond = 1000000;

GameState game(int players, int right1, int right2, const char* melodies) {
    GameState g = defaultState();
    g.playerCount = static_cast<std::int16_t>(players);
    g.settings.melodiesOn = melodies;
    g.settings.correctionOn = "aus";
    g.settings.statisticsOn = "aus";
    answerSheet(g, 0, right1);
    answerSheet(g, 1, right2);
    return g;
}

std::uint64_t soundEnd() {
    std::uint64_t end = 0;
    for (const SoundSegment& s : hl::sounds()) end = std::max(end, s.startMicros + s.durationMicros);
    return end;
}

// Pixels of a colour in the rows of the announcement.
int announced(int colour) { return countColour(0, 72, 639, 90, colour); }

class EvalSequence : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Config c;
        c.idleLimitSeconds = 1e9;
        freshMachine(c);
    }
    ScratchDir dir;  // where the evaluation writes the game's history
};

TEST_F(EvalSequence, PausesInsteadOfMelodies) {
    struct Case {
        int players, right1, right2;
        double seconds;
        int lastColour;  // of the last announcement on the screen
    };
    const std::vector<Case> cases = {
        {2, 1, 3, 2 + 2 + 1, 12},  // winner 2, then loser 1 for 2 + 1 s
        {2, 4, 0, 2 + 2 + 1, 10}, {2, 2, 2, 1 + 2, 14}, {1, 4, 0, 1 + 1, 12}, {1, 3, 4, 1 + 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players " << c.right1 << ":" << c.right2);
        SetUp();
        GameState g = game(c.players, c.right1, c.right2, "aus");
        evaluateGame(g);
        EXPECT_EQ(hl::now(), static_cast<std::uint64_t>(c.seconds * kSecond));
        EXPECT_TRUE(hl::sounds().empty());
        EXPECT_GT(announced(c.lastColour), 100);
        EXPECT_EQ(pointerCounter(), 0);
    }
}

TEST_F(EvalSequence, KeyCutsTheWinnerPauseShort) {
    GameState g = game(2, 1, 3, "aus");
    hl::key("x", 500);
    evaluateGame(g);
    // Only the pause it fell into ends early; the waiting key ends no other.
    EXPECT_EQ(hl::now(), 500000u + 2 * kSecond + 1 * kSecond);
}

TEST_F(EvalSequence, WinnerMelodyThenLoserMelodyThenOneSecond) {
    GameState g = game(2, 3, 1, "an");
    evaluateGame(g);
    std::vector<double> expected = pitchesOf(kWinMelodies[g.lastWinMelody - 1]);
    const std::vector<double> lose = pitchesOf(kLoseMelodies[g.lastLoseMelody - 1]);
    expected.insert(expected.end(), lose.begin(), lose.end());
    EXPECT_EQ(recordedPitches(), expected);
    std::uint64_t t = 0;
    for (const SoundSegment& s : hl::sounds()) {
        EXPECT_TRUE(s.foreground);
        EXPECT_EQ(s.startMicros, t);  // the loser's melody follows the winner's at once
        t = s.startMicros + s.durationMicros;
    }
    EXPECT_EQ(hl::now(), soundEnd() + kSecond);
    EXPECT_GT(announced(10), 100);  // the loser, player 2, is on the screen last
    EXPECT_EQ(g.statistics[0].won, 1);
    EXPECT_EQ(g.statistics[1].lost, 1);
}

TEST_F(EvalSequence, DrawTunePlaysOnBehindTheTwoSecondPause) {
    GameState g = game(2, 0, 0, "an");
    evaluateGame(g);
    EXPECT_EQ(hl::now(), 2 * kSecond);
    Text whole;
    for (const char* part : kDrawTune) whole += part;
    EXPECT_EQ(recordedPitches(), pitchesOf(whole));
    for (const SoundSegment& s : hl::sounds()) EXPECT_FALSE(s.foreground);
    EXPECT_EQ(hl::sounds().front().startMicros, 0u);
    EXPECT_EQ(g.statistics[0].draws, 1);
    EXPECT_EQ(g.statistics[1].draws, 1);
}

TEST_F(EvalSequence, OnePlayerGetsOneMelodyAndOneSecond) {
    for (int right : {4, 2}) {
        SCOPED_TRACE(right);
        SetUp();
        GameState g = game(1, right, 4, "an");
        evaluateGame(g);
        const bool won = right == 4;
        EXPECT_EQ(recordedPitches(),
                  pitchesOf(won ? kWinMelodies[g.lastWinMelody - 1] : kLoseMelodies[g.lastLoseMelody - 1]));
        EXPECT_EQ(won ? g.lastLoseMelody : g.lastWinMelody, 0);  // the other kind was not played
        EXPECT_EQ(hl::now(), soundEnd() + kSecond);
        EXPECT_EQ(g.statistics[0].won, won ? 1 : 0);
        EXPECT_EQ(g.statistics[0].lost, won ? 0 : 1);
        // Player 2 only counts the game.
        EXPECT_EQ(g.statistics[1].games, 1);
        EXPECT_EQ(g.statistics[1].won + g.statistics[1].lost + g.statistics[1].right + g.statistics[1].wrong, 0);
    }
}

void expectInvariants(const Statistics& s) {
    EXPECT_EQ(s.games, s.won + s.lost + s.draws);
    EXPECT_EQ(s.right + s.wrong, 4 * s.games);
}

TEST_F(EvalSequence, StatisticsStayConsistentOverManyGames) {
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        SetUp();
        GameState g = game(players, 0, 0, "aus");
        std::int16_t lastWin = 0, lastLose = 0;
        for (int n = 0; n < 40; ++n) {
            // Screens on or off and melodies on or off as the games go by.
            g.settings.melodiesOn = n % 3 == 0 ? "an" : "aus";
            g.settings.correctionOn = n % 2 ? "an" : "aus";
            g.settings.statisticsOn = n % 4 < 2 ? "an" : "aus";
            answerSheet(g, 0, static_cast<int>(platform::random() * 5));
            answerSheet(g, 1, static_cast<int>(platform::random() * 5));
            // One click for each screen that waits, made once the result
            // screens are over: clicks during their pauses and melodies are
            // swallowed.
            if (g.settings.correctionOn == "an" || g.settings.statisticsOn == "an") hl::waitScript(120000);
            if (g.settings.correctionOn == "an") hl::click(300, 200);
            if (g.settings.statisticsOn == "an") hl::click(300, 200);
            const int wonBefore = g.statistics[0].won + g.statistics[1].won;
            const int lostBefore = g.statistics[0].lost + g.statistics[1].lost;
            evaluateGame(g);
            EXPECT_LE(hl::scriptLeft(), 1u);  // at most the last click's release is still to come
            expectInvariants(g.statistics[0]);
            if (players == 2) expectInvariants(g.statistics[1]);
            EXPECT_EQ(g.statistics[1].games, n + 1);
            // A winner or loser screen never repeats the picture before it.
            if (g.statistics[0].won + g.statistics[1].won > wonBefore) EXPECT_NE(g.lastWinPicture, lastWin);
            else EXPECT_EQ(g.lastWinPicture, lastWin);
            if (g.statistics[0].lost + g.statistics[1].lost > lostBefore) EXPECT_NE(g.lastLosePicture, lastLose);
            else EXPECT_EQ(g.lastLosePicture, lastLose);
            lastWin = g.lastWinPicture;
            lastLose = g.lastLosePicture;
        }
        EXPECT_GT(g.statistics[0].won, 0);
        EXPECT_GT(g.statistics[0].lost, 0);
        if (players == 2) {
            EXPECT_GT(g.statistics[0].draws, 0);
        }
    }
}

}  // namespace
}  // namespace vp::test
