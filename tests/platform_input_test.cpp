// Input that reaches the game as a child means it: presses made while the
// game plays a melody or pauses do not answer the next screen's wait, while
// a press between two polls of a running loop is never lost; and a picture
// is shown only where it is whole.
#include <gtest/gtest.h>

#include "program/program.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/evaluation/melodies.h"
#include "screens/game/calculation_field.h"
#include "screens/title/title.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

constexpr std::uint64_t kSecond = 1000000;

// Two players, player 1 wins with melodies: the winner melody alone lasts
// several seconds.
GameState wonGame() {
    GameState g = defaultState();
    g.settings.melodyChoice = "1";
    answerSheet(g, 0, 3);
    answerSheet(g, 1, 1);
    return g;
}

TEST(ImpatientChild, ClicksDuringTheMelodiesSkipNeitherCorrectionNorStatistics) {
    ScratchDir dir;  // where the evaluation writes the game's history
    hl::Config c;
    c.idleLimitSeconds = 60;
    freshMachine(c);
    GameState g = wonGame();
    // Two clicks during the winner melody (it starts at once and lasts
    // longer than a second), one with each button.
    hl::click(300, 200, 1, 300);
    hl::click(300, 200, 2, 400);
    EXPECT_THROW(evaluateGame(g), hl::ScriptExhausted);
    // Still waiting on the correction: its "EINGABE" heading is on the
    // screen and the games counters have not moved yet.
    EXPECT_EQ(g.statistics[0].games, 0);
    EXPECT_GT(countColour(27, 115, 96, 122, 14), 20);
    EXPECT_EQ(mouseButtonLatch, 0);
}

TEST(ImpatientChild, AClickAfterTheMelodiesEndsTheCorrection) {
    ScratchDir dir;  // where the evaluation writes the game's history
    hl::Config c;
    c.idleLimitSeconds = 5;
    freshMachine(c);
    GameState g = wonGame();
    g.settings.statisticsOn = "aus";
    hl::click(300, 200, 1, 300);
    hl::waitScript(60000);  // long after both melodies and the pause
    hl::click(300, 200, 1, 0);
    evaluateGame(g);
    EXPECT_EQ(g.statistics[0].games, 1);
    EXPECT_GT(hl::now(), 60 * kSecond);
}

TEST(ImpatientChild, APressHeldThroughAPauseWaitsForItsRelease) {
    freshMachine();
    hl::move(10, 10, 0);
    hl::buttons(1, 200);   // pressed during the pause and held
    hl::buttons(0, 1800);  // released at 2 s, while the wait runs
    hl::buttons(1, 500);   // the new press at 2.5 s
    pause(1);
    EXPECT_EQ(hl::now(), kSecond);
    waitForKeyOrClick();
    EXPECT_EQ(hl::now(), 2500 * 1000);
}

TEST(ImpatientChild, APressBeforeAPauseIsStillReleasedAfterIt) {
    // A press taken by a running loop whose release comes during a pause:
    // the release reaches the game, so the next press counts.
    freshMachine();
    std::int16_t x = 0, y = 0, code = 0;
    hl::buttons(1, 0);
    hl::waitScript(10);
    hl::key("k", 0);
    while (readKey().empty()) pollMouse(x, y, code);
    pollMouse(x, y, code);
    ASSERT_EQ(code, 1);
    hl::buttons(0, 300);
    pause(1);
    hl::buttons(1, 100);
    waitForKeyOrClick();
    EXPECT_EQ(hl::now(), 1110 * 1000);  // the pause began at 10 ms
}

// A press made during a timed wait and still held when it ends reaches
// the next poll, as a poll at that moment would see it.
TEST(HeldPress, AButtonHeldWhenAHintBoxClosesReachesTheDialogsNextPoll) {
    freshMachine();
    GameState g = defaultState();
    g.playerNames[0] = "Annabel";
    hl::move(310, 189, 0);   // over the name entry's " OK "
    hl::typeText("la", 40);  // the ninth letter: the hint box, one second
    hl::buttons(1, 300);     // pressed while the hint box is up, and held
    runNameEntry(g, 85, 135, 440, 70, 7, g.playerNames[0], 1);
    EXPECT_EQ(g.playerNames[0], "Annabell");
    EXPECT_GE(hl::now(), kSecond) << "accepted only after the hint box";
    EXPECT_EQ(mouseButtonLatch, 1) << "still held";
}

TEST(HeldPress, AButtonReleasedDuringAPauseNeverReachesTheGame) {
    freshMachine();
    std::int16_t x = 0, y = 0, code = 0;
    hl::buttons(1, 100);
    hl::buttons(0, 200);
    pause(1);
    hl::key("k", 0);
    while (readKey().empty()) pollMouse(x, y, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(mouseButtonLatch, 0);
}

// The correction still wants a press of its own: one held through the
// melodies and the pause before it is dropped until its release.
TEST(HeldPress, APressHeldThroughTheMelodiesDoesNotEndTheCorrection) {
    ScratchDir dir;  // where the evaluation writes the game's history
    hl::Config c;
    c.idleLimitSeconds = 60;
    freshMachine(c);
    GameState g = wonGame();
    g.settings.statisticsOn = "aus";
    hl::click(300, 200, 1, 300);  // a click during the winner melody
    hl::buttons(1, 100);          // pressed again and held past the melodies
    hl::waitScript(40000);
    hl::buttons(0, 0);    // released long after, while the correction waits
    hl::buttons(1, 500);  // and its own press
    evaluateGame(g);
    EXPECT_EQ(g.statistics[0].games, 1);
    EXPECT_GE(hl::now(), 40500 * 1000);
}

// Events that came just before a pause or a foreground melody: both leave
// them queued as made before, and neither is shortened by them.
TEST(HeldPress, EventsJustBeforeAPauseOrAMelodyStayQueuedAndDoNotEndIt) {
    struct Case {
        const char* label;
        bool melody;
        bool click;
    } cases[] = {
        {"key before a pause", false, false},
        {"click before a pause", false, true},
        {"key before a melody", true, false},
        {"click before a melody", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        freshMachine();
        // Due at once, taken by no poll yet.
        if (c.click) {
            hl::move(300, 200, 0);
            hl::buttons(1, 0);
            hl::buttons(0, 0);
        } else {
            hl::key("x", 0);
        }
        if (c.melody) playMusic("MFt120l4c");  // half a second
        else pause(2);
        EXPECT_EQ(hl::now(), (c.melody ? kSecond / 2 : 2 * kSecond)) << "shortened";
        std::int16_t x = 0, y = 0, code = 0;
        const Text key = readKey();
        pollMouse(x, y, code);
        EXPECT_EQ(key, c.click ? "" : "x");
        EXPECT_EQ(code, c.click ? 1 : 0) << "the press is still queued";
    }
}

// An idle loop that times nothing sleeps until the next event; one that
// reads the clock wakes at its ticks, the only change it could see.
TEST(IdleWaits, OnlyALoopThatReadsTheClockWakesAtItsTicks) {
    freshMachine();
    GameState g = defaultState();
    int waits = 0;
    hl::onWait([&] { ++waits; });
    hl::key("\r", 10000);  // ten seconds in the player-count dialog
    runPlayerCountDialog(g, 100, 150, 440, 70, 7);
    EXPECT_EQ(hl::now(), 10 * kSecond);
    EXPECT_LE(waits, 4) << "woke " << waits << " times in ten idle seconds";

    waits = 0;
    hl::key(" ", 10000);  // the error screen times its 15 seconds
    stopWithError("Datei nicht gefunden: PLOXTER.SET");
    hl::onWait({});
    EXPECT_GE(hl::now(), 20 * kSecond);
    EXPECT_GE(waits, 180) << "a clock tick is 1/18.2 s";
}

TEST(ImpatientChild, ClicksWhileTheFieldRunsAreNeverLost) {
    // Press and release between two polls of the field's loop still open
    // the lamp's box.
    freshMachine();
    GameState g = defaultState();
    hl::click(30, 120, 1, 100);  // the first lamp
    hl::typeText("19\x1b");
    EXPECT_THROW(runCalculationField(g), hl::ScriptExhausted);
    EXPECT_EQ(g.sheets[0][0].answer, 19);
}

TEST(WholeFrames, TheTitleRingIsShownOnlyAtItsFrames) {
    freshMachine();
    showTitleScreen();
    const auto& presents = hl::presents();
    int during = 0;
    for (const hl::Present& p : presents) {
        if (p.framesBefore < 1 || p.framesBefore >= kTitleFrames - 1) continue;
        ++during;
        EXPECT_TRUE(p.atFrame) << "a picture shown between frames " << p.framesBefore << " and " << p.framesBefore + 1;
    }
    EXPECT_GE(during, kTitleFrames - 3);
}

TEST(WholeFrames, ADialogShowsItsChangeAtOnceWithoutAFrameWait) {
    freshMachine();
    GameState g = defaultState();
    hl::key("1", 200);  // one player: the dialog redraws its choice
    EXPECT_THROW(runPlayerCountDialog(g, 100, 150, 440, 70, 7), hl::ScriptExhausted);
    ASSERT_EQ(g.playerCount, 1);
    // The dialog as drawn at once, then the change in the same moment the
    // key came, neither waiting for a frame.
    bool opened = false, changed = false;
    for (const hl::Present& p : hl::presents()) {
        EXPECT_FALSE(p.atFrame);
        opened = opened || p.micros == 0;
        changed = changed || p.micros == 200000;
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(changed);
    EXPECT_EQ(hl::framesWaited(), 0);
}

}  // namespace
}  // namespace vp::test
