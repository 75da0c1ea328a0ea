// The melodies after the result screens: their tables, the choice that
// never repeats the last one, and the music state they leave behind.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/music.h"
#include "platform/platform.h"
#include "screens/evaluation/melodies.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

class EvalMelodies : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(EvalMelodies, TablesKeepTheirOddSpellings) {
    // Trailing blanks, blanks inside notes and mixed case are part of the data.
    EXPECT_STREQ(kWinMelodies[2], "mfo3t230l8ddl4edg l2g- l8ddl4edal2gl8ddl4 > d < bl8ggl4f + el8 > cc < l4bgal2gp2 ");
    EXPECT_EQ(kWinMelodies[1][std::strlen(kWinMelodies[1]) - 1], ' ');
    EXPECT_EQ(kWinMelodies[3][std::strlen(kWinMelodies[3]) - 1], ' ');
    // Melody 13 is melody 1 at tempo 245.
    Text thirteen = kWinMelodies[0];
    thirteen.replace(thirteen.find("t254"), 4, "t245");
    EXPECT_EQ(thirteen, kWinMelodies[12]);
    EXPECT_STREQ(kLoseMelodies[5], "Mf T254 o3g p5 l5o2gfedc p3 l4o1c");
    EXPECT_STREQ(kDrawTune[0], "MBT170");
    EXPECT_STREQ(kDrawTune[4], "DGF+L4O2g10");
}

TEST_F(EvalMelodies, EveryResultMelodyPlaysToItsEndInTheForeground) {
    std::vector<const char*> all(kWinMelodies.begin(), kWinMelodies.end());
    all.insert(all.end(), kLoseMelodies.begin(), kLoseMelodies.end());
    for (const char* melody : all) {
        SCOPED_TRACE(melody);
        freshMachine();
        playMusic("MB");  // as after the draw tune: the melody must switch back itself
        const std::uint64_t start = hl::now();
        playMusic(melody);
        ASSERT_FALSE(hl::sounds().empty());
        std::uint64_t end = start;
        for (const SoundSegment& s : hl::sounds()) {
            EXPECT_TRUE(s.foreground);
            end = std::max(end, s.startMicros + s.durationMicros);
        }
        EXPECT_EQ(hl::now(), end);  // returned when its last note had sounded
        EXPECT_GT(end - start, 500000u);
    }
}

TEST_F(EvalMelodies, AllChoosesAtRandomWithoutRepeatingTheLast) {
    hl::Config longRun;
    longRun.idleLimitSeconds = 1e9;  // hours of music without a key
    freshMachine(longRun);
    GameState g = defaultState();
    std::set<int> wins, losses;
    for (int i = 0; i < 120; ++i) {
        const std::int16_t lastWin = g.lastWinMelody, lastLose = g.lastLoseMelody;
        hl::clearSounds();
        playWinMelody(g);
        ASSERT_NE(g.lastWinMelody, lastWin);
        ASSERT_GE(g.lastWinMelody, 1);
        ASSERT_LE(g.lastWinMelody, 14);
        ASSERT_EQ(recordedPitches(), pitchesOf(kWinMelodies[g.lastWinMelody - 1]));
        hl::clearSounds();
        playLoseMelody(g);
        ASSERT_NE(g.lastLoseMelody, lastLose);
        ASSERT_GE(g.lastLoseMelody, 1);
        ASSERT_LE(g.lastLoseMelody, 6);
        ASSERT_EQ(recordedPitches(), pitchesOf(kLoseMelodies[g.lastLoseMelody - 1]));
        wins.insert(g.lastWinMelody);
        losses.insert(g.lastLoseMelody);
    }
    EXPECT_EQ(wins.size(), 14u);
    EXPECT_EQ(losses.size(), 6u);
}

TEST_F(EvalMelodies, FirstChoiceOfARunCanBeAnyMelody) {
    std::set<int> firsts;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        GameState g = defaultState();
        setRandomState(seed * 2654435761u);
        playLoseMelody(g);
        firsts.insert(g.lastLoseMelody);
    }
    EXPECT_EQ(firsts.size(), 6u);
}

TEST_F(EvalMelodies, ChoiceOneAlwaysPlaysMelodyOneAndIsRemembered) {
    GameState g = defaultState();
    g.settings.melodyChoice = "1";
    for (int i = 0; i < 3; ++i) {
        hl::clearSounds();
        playWinMelody(g);
        EXPECT_EQ(g.lastWinMelody, 1);
        EXPECT_EQ(recordedPitches(), pitchesOf(kWinMelodies[0]));
        hl::clearSounds();
        playLoseMelody(g);
        EXPECT_EQ(g.lastLoseMelody, 1);
        EXPECT_EQ(recordedPitches(), pitchesOf(kLoseMelodies[0]));
    }
    // Back to all: the first random choice avoids the melody 1 just played.
    g.settings.melodyChoice = "all";
    for (int i = 0; i < 40; ++i) {
        GameState h = g;
        setRandomState(static_cast<std::uint32_t>(i) * 7919u + 3u);
        playWinMelody(h);
        ASSERT_NE(h.lastWinMelody, 1);
    }
}

TEST_F(EvalMelodies, DrawTuneQueuesBehindAndReturnsAtOnce) {
    const std::uint64_t start = hl::now();
    playDrawTune();
    EXPECT_EQ(hl::now(), start);
    Text whole;
    for (const char* part : kDrawTune) whole += part;
    EXPECT_EQ(recordedPitches(), pitchesOf(whole));
    std::uint64_t t = start;
    for (const SoundSegment& s : hl::sounds()) {
        EXPECT_FALSE(s.foreground);
        EXPECT_EQ(s.startMicros, t);  // the five strings follow each other without a gap
        t = s.startMicros + s.durationMicros;
    }
    // The later strings played at the tempo the first one set.
    EXPECT_EQ(musicSettings().tempo, 170);
    EXPECT_EQ(musicSettings().length, 4);
}

TEST_F(EvalMelodies, RightClickPlaysInTheModeTheLastMelodyLeft) {
    struct Case {
        bool draw;
        bool foreground;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.draw ? "after the draw tune" : "after a winner melody");
        freshMachine();
        GameState g = defaultState();
        if (c.draw) playDrawTune();
        else playWinMelody(g);
        const size_t before = hl::sounds().size();
        hl::click(300, 200, 2);
        const std::uint64_t clicked = hl::now();
        waitForKeyOrClick();
        const auto& s = hl::sounds();
        ASSERT_EQ(recordedPitches(before), pitchesOf("t254 l64 o3 c o4 a"));
        for (size_t i = before; i < s.size(); ++i) EXPECT_EQ(s[i].foreground, c.foreground);
        // A foreground click sound holds the game until it has sounded.
        if (c.foreground) EXPECT_GE(hl::now(), s.back().startMicros + s.back().durationMicros);
        else EXPECT_LT(hl::now(), clicked + 200000);
        // The click string leaves its own settings in force.
        EXPECT_EQ(musicSettings().tempo, 254);
        EXPECT_EQ(musicSettings().length, 64);
        EXPECT_EQ(musicSettings().octave, 4);
    }
}

}  // namespace
}  // namespace vp::test
