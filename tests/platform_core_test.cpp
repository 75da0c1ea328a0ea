#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/backend.h"
#include "platform/core/music.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

TEST(Random, SequenceFromTheStartStateAndReseedKeepsTheLowByte) {
    freshMachine();
    EXPECT_EQ(randomState(), 327680u);
    std::uint32_t s = 327680;
    for (int i = 0; i < 5; ++i) {
        s = (s * 214013u + 2531011u) & 0xFFFFFFu;
        EXPECT_DOUBLE_EQ(platform::random(), s / 16777216.0);
    }
    setRandomState(0x123456);
    seedRandomWith(43200.0);  // 0x40E5180000000000: words 0x40E5 and 0x1800
    EXPECT_EQ(randomState(), ((0x40E5u ^ 0x1800u) << 8) | 0x56u);
}

TEST(Clock, AdvancesInTimerTicks) {
    hl::Config c;
    c.startSecondsSinceMidnight = 100.0;
    freshMachine(c);
    const float t0 = secondsSinceMidnight();
    EXPECT_NEAR(t0, std::floor(100.0 * 18.2) / 18.2, 1e-3);
    hl::waitScript(30);
    hl::key("x");
    pause(0);  // ends on the key, 70 ms later
    const float t1 = secondsSinceMidnight();
    EXPECT_NEAR(t1 - t0, 1 / 18.2, 1e-3);  // one tick
}

TEST(Music, DurationsDotsAndSettingsCarriedOver) {
    MusicSettings s;
    auto notes = parseMusic("mft120 l4 c c. c8 p4 n0", s);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_DOUBLE_EQ(notes[0].totalSeconds, 0.5);
    EXPECT_DOUBLE_EQ(notes[0].soundSeconds, 0.5 * 7 / 8);
    EXPECT_DOUBLE_EQ(notes[1].totalSeconds, 0.75);
    EXPECT_DOUBLE_EQ(notes[2].totalSeconds, 0.25);
    EXPECT_EQ(notes[3].frequency, 0);
    EXPECT_EQ(notes[4].frequency, 0);
    // "f + e" with blanks is f sharp; "o3 a" is 440 Hz; settings persist.
    notes = parseMusic("o3 f + a", s);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(notes[0].frequency, 440.0 * std::pow(2.0, -3 / 12.0), 1e-9);
    EXPECT_NEAR(notes[1].frequency, 440.0, 1e-9);
    EXPECT_DOUBLE_EQ(notes[1].totalSeconds, 0.5);  // tempo 120 and length 4 carried over
    EXPECT_EQ(s.octave, 3);
    notes = parseMusic("MB > c < < c N40 g10", s);
    EXPECT_FALSE(s.foreground);
    EXPECT_EQ(s.octave, 2);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_NEAR(notes[0].frequency, 2 * 261.6255653, 1e-6);
    EXPECT_DOUBLE_EQ(notes[3].totalSeconds, 4.0 / 10 * 0.5);
}

TEST(Music, ForegroundWaitsForTheQueueAndBackgroundReturnsAtOnce) {
    freshMachine();
    playMusic("MBT120L4CDE");  // 1.5 s in the background
    EXPECT_EQ(hl::now(), 0u);
    playMusic("MFC");  // waits for what is queued, then its own note
    EXPECT_EQ(hl::now(), 2000000u);
    const auto& s = hl::sounds();
    ASSERT_GE(s.size(), 8u);
    EXPECT_FALSE(s[0].foreground);
    EXPECT_TRUE(s.back().foreground);
    EXPECT_EQ(s.back().startMicros + s.back().durationMicros, 2000000u);
}

TEST(Keyboard, PauseEndsOnlyOnAKeyPressedDuringIt) {
    freshMachine();
    hl::key("a", 0);
    readKey();  // nothing is delivered before the game looks
    hl::key("b", 0);
    hl::key("c", 3000);
    flushKeyboard();  // takes "b" away
    pause(2);         // "c" arrives only after 3 s: a full pause
    EXPECT_EQ(hl::now(), 2000000u);
    hl::key("d", 500);
    pause(2);  // cut short by "c" arriving at 3 s
    EXPECT_EQ(hl::now(), 3000000u);
    pause(5);  // "c" is still waiting but does not end this pause; "d" does
    EXPECT_EQ(hl::now(), 3500000u);
    EXPECT_EQ(readKey(), "c");
    EXPECT_EQ(readKey(), "d");
    EXPECT_EQ(readKey(), "");
}

TEST(Mouse, PointerCounterNestsAndPressesAreNeverLost) {
    freshMachine();
    mouseReset();
    EXPECT_FALSE(pointerVisible());
    mouseShow();
    mouseShow();
    EXPECT_EQ(pointerCounter(), 0);
    mouseHide();
    mouseHide();
    mouseShow();
    EXPECT_FALSE(pointerVisible());
    mouseShow();
    EXPECT_TRUE(pointerVisible());
    // A press and release between two polls: reported as press, then release.
    hl::click(100, 120, 1, 0);
    hl::waitScript(100);
    hl::key("k", 0);
    while (readKey().empty()) {
    }
    MouseState a = mouseState();
    MouseState b = mouseState();
    EXPECT_EQ(a.buttons, 1);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 120);
    EXPECT_EQ(b.buttons, 0);
}

TEST(Headless, GuardEndsAWaitThatTheScriptNeverAnswers) {
    freshMachine();
    EXPECT_THROW(pause(0), hl::ScriptExhausted);
    freshMachine();
    EXPECT_THROW(
        for (;;) {
            readKey();
            mouseState();
        },
        hl::ScriptExhausted);
}

TEST(TextScreen, PrintsLinesAndScrolls) {
    freshMachine();
    setTextMode();
    printLine(
        "Lauff\x84"
        "hig");
    printText("ab");
    EXPECT_EQ(textCellChar(1, 6), 0x84);
    EXPECT_EQ(textCellChar(2, 2), 'b');
    printLine("");
    for (int i = 0; i < 23; ++i) printLine("x");
    EXPECT_EQ(textCellChar(1, 1), 'a');  // one line scrolled off the top
    EXPECT_EQ(textCellChar(24, 1), 'x');
    EXPECT_EQ(textCellChar(25, 1), ' ');
}

}  // namespace
}  // namespace vp::test
