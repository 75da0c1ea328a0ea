// Every melody, tune and signal the game plays, as the machine records it,
// against notes and lengths worked out from the strings and the notation
// as written: tempo in quarter notes per minute, length L a 1/L note of
// (4 / L) * (60 / tempo) seconds, a dot half as long again, 7/8 of a note
// sounding and the rest of it silent, settings carried from string to
// string.  The strings are written out here as the game must play them;
// the game's own tables are never read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "program/program.h"
#include "screens/evaluation/melodies.h"
#include "tests/reference.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

const char* const kWinMelodies[14] = {
    "mft254o3l8eg+al2bp8l8eg+al4bg+eg+l2f+p8l8g+g+f+l4e.l8el4g+bl8bl2al8ag+al4bg+ef+l2e",
    "mfo3t150l30cdcl4agf.p4 l16cl8fl16ffagl8fdl16ddl8gfel16eeeedegl8ff.cfl16ffagl8fdl16ddl8gfel16eeeedegl8ff.p8 ",
    "mfo3t230l8ddl4edg l2g- l8ddl4edal2gl8ddl4 > d < bl8ggl4f + el8 > cc < l4bgal2gp2 ",
    "mfo3t245l4egl2cl4egl2cl4eea.l8gl4fdl2dl4ggggggg.l8gl4gfedl2cp2 ",
    "mfo3t190l4el8e.l16fl4gel8f.l16fl8f>c<l2bl8d.l16dl8del4fl8fgb.l16al8g.l16fl2e",
    "mfo3t245l4a>d<af+daaaabf+d<b>f+f+f+f+ eg+b>c+d<bgl8ddl4ea>c<gf+ddp1",
    "mfo3t245l4cl8ffl4afl2gl8b-agfl4el8gel4cel2fal4cl8ffl4afl2gl8b-agfl4el8gel4cel2f.",
    "mfo3t235p4l4al8aal4aal4b-.b-.l8b-al4gl8ggl4gl8gfl4efgp4l4al8aal4aal2b-l4b-l8aal4ggfel2f.p4",
    "mfo3t125l8dggddeel4dl16eeeel8f+f+l4g p4l8dggddeel4dl16eeeel8f+f+l4gp8",
    // One melody, split to fit the line.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    "mfo3t180l8ba.l16bl8agf+a>d<f+a.l16bl8agf+el4dg.l16gl8gga.l16al4al16f+f+f+f+l8ef+gbl4>d<l8g.l16gl8gga.l16al4al9f+"
    "f+f+l7ef+g",
    "mfo3t240l4c.l8el4g>c<al8>c<al2gl4f.l8gl4ecl2dl4cp4l4ggffel8gel2dl4ggffel8gel2d",
    "mft140l8o3cde p8 cde p8 efg p8 efg p8 gao2gfeco3gao2gfec",
    "mft245o3l8eg+al2bp8l8eg+al4bg+eg+l2f+p8l8g+g+f+l4e.l8el4g+bl8bl2al8ag+al4bg+ef+l2e",
    "mft240o3l8g.l16gl4gdl8b.l16bl4bgl8gbl4o4d.l8dco3l8bl2al8al8bl4o4cco3l8b.l16al4bgl8gbl4a.l8df+al2g",
};
const char* const kLoseMelodies[6] = {
    "mft200o1l6 b p5agfedc",
    "mft220o3l6 b p5agfedc",
    "mft240o2l4 cdefg p8fedc",
    "mft110l11N40N45N47N49N47N44N0N40N45N47N49N47",
    "mfo3l32 t50cecacdcgcfcbcfcdcaceff",
    "Mf T254 o3g p5 l5o2gfedc p3 l4o1c",
};
const char* const kDrawTune[5] = {"MBT170", "L12P8O2GABO3DCCE", "DDGF+GDO2BG", "ABEO3DCO2BAG", "DGF+L4O2g10"};
const char* const kTitleOpening = "MB T150 l12 o1 ccc o2 ccc o4 ccc o1 ccc";
const char* const kTitleClosing = "MBo3t200g.p4l11o2gfedc";
const char* const kStartSignal = "MBt254l32o5gfedc";
const char* const kFieldTune = "MBt60l22o0gfedcfgdeec";
const char* const kRightClick = "t254 l64 o3 c o4 a";
const char* const kFarewell = "MBt254l64o5cfe";

// A string's figures worked out by hand: its number of notes and rests,
// its whole length and its first and last note (pitch, whole length).
struct Figures {
    int notes;
    std::uint64_t totalMicros;
    double firstHz;
    std::uint64_t firstMicros;
    double lastHz;
    std::uint64_t lastMicros;
};

const Figures kWinFigures[14] = {
    {31, 6496063, 329.628, 118110, 329.628, 472441}, {52, 8460000, 261.626, 53333, 0, 200000},
    {27, 6782609, 293.665, 130435, 0, 521739},       {27, 7836735, 329.628, 244898, 0, 489796},
    {22, 5052632, 329.628, 315789, 329.628, 631579}, {34, 8816327, 440.000, 244898, 0, 979592},
    {33, 7591837, 261.626, 244898, 349.228, 734694}, {35, 8425532, 0, 255319, 0, 255319},
    {32, 7920000, 293.665, 240000, 0, 240000},       {45, 8099206, 493.883, 166667, 391.995, 190476},
    {31, 8000000, 261.626, 375000, 293.665, 500000}, {28, 6000000, 261.626, 214286, 130.813, 214286},
    {31, 6734694, 329.628, 122449, 329.628, 489796}, {30, 6000000, 391.995, 187500, 391.995, 500000},
};
// After winner melody 1, as in a game of two: loser melody 6 begins with a
// note of the half-note length that melody 1 left.
const Figures kLoseFigures[6] = {
    {8, 1640000, 123.471, 200000, 65.406, 200000},   {8, 1490909, 493.883, 181818, 261.626, 181818},
    {10, 2375000, 130.813, 250000, 130.813, 250000}, {12, 2380165, 311.127, 198347, 466.164, 198347},
    {22, 3300000, 261.626, 150000, 349.228, 150000}, {9, 2157480, 391.995, 472441, 65.406, 236220},
};

// One recorded string: its music segments (tones left out) as notes, each
// a sounding part followed by its silence, or a silence alone for a rest.
struct Played {
    std::vector<ref::Note> notes;
    std::vector<std::uint64_t> micros;  // each note's whole length as recorded
    std::uint64_t start = 0, end = 0;
    bool foreground = false;
};

std::vector<SoundSegment> musicFrom(size_t from) {
    std::vector<SoundSegment> out;
    const auto& s = hl::sounds();
    for (size_t i = from; i < s.size(); ++i)
        if (!s[i].tone) out.push_back(s[i]);
    return out;
}

// Matches the recorded segments against the expected notes, one after the
// other without a gap, and returns them as played.
::testing::AssertionResult matches(const std::vector<SoundSegment>& segs, size_t& at,
                                   const std::vector<ref::Note>& want, Played& got) {
    got = {};
    if (at < segs.size()) {
        got.start = segs[at].startMicros;
        got.foreground = segs[at].foreground;
    }
    std::uint64_t t = got.start;
    for (size_t n = 0; n < want.size(); ++n) {
        const ref::Note& w = want[n];
        const double whole = w.seconds * 1e6;
        auto fail = [&](const char* what) {
            return ::testing::AssertionFailure()
                   << "note " << n + 1 << " (" << w.hz << " Hz, " << whole << " us): " << what;
        };
        if (at >= segs.size()) return fail("not played");
        std::uint64_t length = 0;
        if (w.hz > 0) {
            const SoundSegment& sound = segs[at++];
            if (std::fabs(sound.frequency - w.hz) > 1e-6 * w.hz)
                return fail("sounds at another pitch") << ": " << sound.frequency << " Hz";
            if (std::fabs(static_cast<double>(sound.durationMicros) - whole * 7 / 8) > 1)
                return fail("sounds for another time") << ": " << sound.durationMicros << " us";
            if (sound.startMicros != t) return fail("does not follow the note before");
            length += sound.durationMicros;
            if (at >= segs.size()) return fail("has no silence after it");
        }
        const SoundSegment& silence = segs[at++];
        if (silence.frequency != 0) return fail("is not followed by silence") << ": " << silence.frequency << " Hz";
        if (silence.startMicros != t + length) return fail("its silence does not follow it");
        length += silence.durationMicros;
        if (std::fabs(static_cast<double>(length) - whole) > 1) return fail("lasts another time") << ": " << length;
        got.notes.push_back({w.hz, length / 1e6});
        got.micros.push_back(length);
        t += length;
    }
    got.end = t;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult hasFigures(const Played& p, const Figures& f) {
    if (static_cast<int>(p.notes.size()) != f.notes)
        return ::testing::AssertionFailure() << p.notes.size() << " notes, not " << f.notes;
    const std::uint64_t total = p.end - p.start;
    if (total + f.notes < f.totalMicros || total > f.totalMicros + f.notes)
        return ::testing::AssertionFailure() << "lasts " << total << " us, not " << f.totalMicros;
    auto same = [](const ref::Note& n, std::uint64_t micros, double hz, std::uint64_t wantMicros) {
        return std::fabs(n.hz - hz) < 0.001 && micros + 1 >= wantMicros && micros <= wantMicros + 1;
    };
    if (!same(p.notes.front(), p.micros.front(), f.firstHz, f.firstMicros))
        return ::testing::AssertionFailure() << "first note " << p.notes.front().hz << " Hz, " << p.micros.front();
    if (!same(p.notes.back(), p.micros.back(), f.lastHz, f.lastMicros))
        return ::testing::AssertionFailure() << "last note " << p.notes.back().hz << " Hz, " << p.micros.back();
    return ::testing::AssertionSuccess();
}

class KnownMusic : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Config c;
        c.idleLimitSeconds = 1e6;  // minutes of music without a key
        freshMachine(c);
    }
};

TEST_F(KnownMusic, WinnerMelodiesAsWritten) {
    for (int n = 1; n <= 14; ++n) {
        SCOPED_TRACE(n);
        SetUp();
        GameState g = defaultState();
        setRandomState(ref::stateDrawing(n, 14));
        playWinMelody(g);
        ASSERT_EQ(g.lastWinMelody, n);
        ref::MusicState s;
        const auto want = ref::notes(kWinMelodies[n - 1], s);
        const auto segs = musicFrom(0);
        size_t at = 0;
        Played p;
        ASSERT_TRUE(matches(segs, at, want, p));
        EXPECT_EQ(at, segs.size()) << "more was played";
        EXPECT_TRUE(hasFigures(p, kWinFigures[n - 1]));
        EXPECT_TRUE(p.foreground);
        EXPECT_EQ(hl::now(), p.end) << "returns when the melody has ended";
    }
    // The setting "1" plays melody 1 without drawing a number.
    SetUp();
    GameState g = defaultState();
    g.settings.melodyChoice = "1";
    setRandomState(ref::stateDrawing(5, 14));
    const std::uint32_t state = randomState();
    playWinMelody(g);
    EXPECT_EQ(randomState(), state);
    ref::MusicState s;
    size_t at = 0;
    Played p;
    EXPECT_TRUE(matches(musicFrom(0), at, ref::notes(kWinMelodies[0], s), p));
}

TEST_F(KnownMusic, LoserMelodiesAsWrittenAfterTheWinnersMelody) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        SetUp();
        GameState g = defaultState();
        g.settings.melodyChoice = "1";
        playWinMelody(g);
        const size_t before = hl::sounds().size();
        g.settings.melodyChoice = "all";
        setRandomState(ref::stateDrawing(n, 6));
        playLoseMelody(g);
        ASSERT_EQ(g.lastLoseMelody, n);
        ref::MusicState s;
        ref::notes(kWinMelodies[0], s);
        const auto want = ref::notes(kLoseMelodies[n - 1], s);
        const auto segs = musicFrom(before);
        size_t at = 0;
        Played p;
        ASSERT_TRUE(matches(segs, at, want, p));
        EXPECT_EQ(at, segs.size()) << "more was played";
        EXPECT_TRUE(hasFigures(p, kLoseFigures[n - 1]));
        EXPECT_TRUE(p.foreground);
    }
}

TEST_F(KnownMusic, DrawTuneFiveStringsInTheBackground) {
    const std::uint64_t start = hl::now();
    playDrawTune();
    EXPECT_EQ(hl::now(), start) << "returns at once";
    const Figures figures[5] = {
        {0, 0, 0, 0, 0, 0},
        {8, 1000000, 0, 176471, 329.628, 117647},
        {8, 941176, 293.665, 117647, 195.998, 117647},
        {8, 941176, 220.000, 117647, 195.998, 117647},
        {4, 494118, 146.832, 117647, 195.998, 141176},
    };
    const auto segs = musicFrom(0);
    size_t at = 0;
    ref::MusicState s;
    std::uint64_t end = start;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kDrawTune[k]);
        const auto want = ref::notes(kDrawTune[k], s);
        Played p;
        ASSERT_TRUE(matches(segs, at, want, p));
        if (want.empty()) continue;
        EXPECT_EQ(p.start, end) << "follows the string before it";
        EXPECT_FALSE(p.foreground);
        EXPECT_TRUE(hasFigures(p, figures[k]));
        end = p.end;
    }
    EXPECT_EQ(at, segs.size());
    EXPECT_NEAR(static_cast<double>(end - start), 3376471, 28) << "the whole tune";
}

// Start-up to farewell: the title's two tunes, the start signal, the
// field's banner tune, a right click and the farewell, in this order.
TEST_F(KnownMusic, TheProgramsOwnTunesAndSignals) {
    ScratchDir dir;
    GameState files = defaultState();
    files.playerCount = 1;
    writeGameFiles(dir, files);
    hl::start();
    mouseButtonLatch = 0;
    scriptPastTheDialogs(1);
    hl::click(320, 30);      // on the banner above the field
    hl::click(300, 200, 2);  // a right click
    hl::waitScript(3000);
    hl::click(98, 303);   // " BEENDEN "
    hl::click(100, 138);  // yes
    GameState g;
    ASSERT_EQ(runProgram(g), 0);

    struct Expected {
        const char* music;
        Figures figures;
        bool foreground;
    };
    const Expected strings[] = {
        {kTitleOpening, {12, 1600000, 65.406, 133333, 65.406, 133333}, false},
        // Its first note is dotted in the length the opening tune left.
        {kTitleClosing, {7, 995455, 391.995, 150000, 130.813, 109091}, false},
        {kStartSignal, {5, 147638, 1567.982, 29528, 1046.502, 29528}, false},
        {kFieldTune, {11, 2000000, 48.999, 181818, 32.703, 181818}, false},
        // No mode of its own: background, as the banner tune left it.
        {kRightClick, {2, 29528, 261.626, 14764, 880.000, 14764}, false},
        {kFarewell, {3, 44291, 1046.502, 14764, 1318.510, 14764}, false},
    };
    const auto segs = musicFrom(0);
    size_t at = 0;
    ref::MusicState s;
    std::uint64_t end = 0;
    for (const Expected& e : strings) {
        SCOPED_TRACE(e.music);
        Played p;
        ASSERT_TRUE(matches(segs, at, ref::notes(e.music, s), p));
        EXPECT_TRUE(hasFigures(p, e.figures));
        EXPECT_EQ(p.foreground, e.foreground);
        EXPECT_GE(p.start, end) << "overlaps the string before it";
        end = p.end;
    }
    EXPECT_EQ(at, segs.size()) << "more music than these strings";
}

TEST_F(KnownMusic, LeftClickTicksForThreeHundredthsOfAClockTick) {
    // 0.03 of a tick of 1/18.2 s, at 50 Hz; nothing else sounds.
    hl::click(300, 200);
    waitForKeyOrClick();
    ASSERT_EQ(hl::sounds().size(), 1u);
    EXPECT_TRUE(hl::sounds()[0].tone);
    EXPECT_EQ(hl::sounds()[0].frequency, 50);
    EXPECT_EQ(hl::sounds()[0].durationMicros, 1648u);
}

}  // namespace
}  // namespace vp::test
