// Bad files never crash, hang or corrupt: the whole program runs on each
// odd file and either stops with the file's message or runs normally, and
// a player who leaves at once finds the files as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "program/program.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Fills the bytes from a linear congruential generator, so the same seed gives the same junk on
// each run and a failing case can be repeated. The arithmetic is unsigned, where overflow wraps by
// definition.
std::string junk(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after a short period.
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// The last value gets an end too: {"a", "b"} with "\r" gives "a\rb\r".
std::string lines(std::initializer_list<std::string> values, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& v : values) s += v + end;
    return s;
}

// One case: `bytes` replaces the good content of `file`. The label also becomes the test's name,
// so two labels must still differ once their spaces and signs have turned into underscores.
struct OddFile {
    const char* label;
    const char* file;
    std::string bytes;
    const char* message;  // null: the game runs
};

// Runs while the tests are being registered, before the fixture has made a scratch folder, so the
// good bytes must come from defaultDataFile and not from the current folder.
std::vector<OddFile> oddFiles() {
    const std::string set = defaultDataFile(kSettingsFile);
    const std::string fnt = defaultDataFile(kFontFile);
    std::string junkWithLines;
    // The junk may hold line ends of its own, so twelve is the least number of lines here, not the
    // exact one.
    for (int i = 0; i < 12; ++i) junkWithLines += junk(40, i) + "\r\n";
    std::string junkNoLines = junk(4000, 7);
    // Without line ends or the DOS end-of-file character the 4000 bytes are one single line, and
    // reading on for the next value meets the end of the file.
    for (char& c : junkNoLines)
        if (c == '\r' || c == '\n' || c == '\x1a') c = 'x';
    std::string junkFont = junk(20000, 3);
    // Bytes 5 and 6 hold the length the font claims, the last two of its seven-byte header. Both
    // at 0xFF claim 65535, far more than the 19993 bytes that follow the header.
    junkFont[5] = '\xFF';
    junkFont[6] = '\xFF';
    // clang-format off
    return {
        {"settings of binary junk in twelve lines", kSettingsFile, junkWithLines, nullptr},
        {"settings of binary junk without a line end", kSettingsFile, junkNoLines, "Eingabe nach Dateiende"},
        {"settings with a 1 MB first line", kSettingsFile, std::string(1 << 20, '+') + "\r\n" + set, nullptr},
        {"empty settings", kSettingsFile, "", "Eingabe nach Dateiende"},
        {"settings with CR-only line ends", kSettingsFile, lines({"+", "1", "aus", "aus", "aus", "-", "25", "L1", "3"}, "\r"), nullptr},
        {"settings with LF-only line ends", kSettingsFile, lines({"*", "all", "an", "an", "an", ":", "0", "L2", "4"}, "\n"), nullptr},
        {"settings with out-of-range values", kSettingsFile, lines({"x", "", "", "", "", "%", "99999", "Q", "-7"}), nullptr},
        {"players of binary junk in eight lines", kPlayersFile, [] { std::string s; for (int i = 0; i < 8; ++i) s += junk(30, 40 + i) + "\r\n"; return s; }(), nullptr},
        {"players with a 10000-letter name", kPlayersFile, lines({" 100 ", " 50 ", " 2 ", std::string(10000, 'A'), "Otto"}), nullptr},
        {"players with a 1 MB number line", kPlayersFile, lines({std::string(1 << 20, '9'), " 50 ", " 1 ", "Anna", "Otto"}), nullptr},
        {"players with the maxima 99999999 and -40000", kPlayersFile, lines({" 99999999 ", "-40000 ", " 2 ", "Anna", "Otto"}), nullptr},
        {"players counted 99999999", kPlayersFile, lines({" 10 ", " 10 ", " 99999999 ", "Anna", "Otto"}), nullptr},
        {"players counted -40000", kPlayersFile, lines({" 10 ", " 10 ", "-40000", "Anna", "Otto"}), nullptr},
        {"players counted 0", kPlayersFile, lines({" 10 ", " 10 ", " 0 ", "", ""}), nullptr},
        {"players with CR-only line ends", kPlayersFile, lines({" 7 ", " 8 ", " 1 ", "Eva", "Max"}, "\r"), nullptr},
        {"empty players", kPlayersFile, "", "Eingabe nach Dateiende"},
        {"players cut after the count", kPlayersFile, " 10 \r\n 10 \r\n 2 \r\n", "Eingabe nach Dateiende"},
        {"font claiming 65535 bytes with 20000", kFontFile, junkFont, nullptr},
        {"font claiming 65535 bytes with 3", kFontFile, std::string("\xFD\0\xA0\0\0\xFF\xFF\1\2\3", 10), nullptr},
        {"empty font", kFontFile, "", nullptr},
        {"font of a header alone", kFontFile, fnt.substr(0, 7), nullptr},
    };
    // clang-format on
}

// GoogleTest builds a new fixture for each case, so each one has its own scratch folder and no odd
// file reaches the next.
class HardeningOddFiles : public ::testing::TestWithParam<OddFile> {
protected:
    void SetUp() override {
        hl::start();
        mouseButtonLatch = 0;
        // All three files start out good, so the one a case replaces is the only cause of what it
        // sees.
        for (const char* name : {kSettingsFile, kPlayersFile, kFontFile}) dir.write(name, defaultDataFile(name));
        // A missing data folder would give empty defaults, which some cases expect to run
        // normally. A fatal failure here skips the test body.
        ASSERT_FALSE(dir.read(kFontFile).empty()) << "the build's data folder is missing";
    }
    ScratchDir dir;
};

TEST_P(HardeningOddFiles, StopWithTheMessageOrRunAndLeaveTheFilesAlone) {
    const OddFile& c = GetParam();
    dir.write(c.file, c.bytes);
    // Read after the odd file is written: the odd bytes themselves must survive the run, not be
    // repaired or replaced by defaults.
    std::map<std::string, std::string> before;
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile}) before[name] = dir.read(name);

    // The whole input is queued first because runProgram returns only at the end. If the program
    // wanted more than this, the headless machine would throw ScriptExhausted, so a wait for
    // further input fails the test instead of hanging it.
    hl::key(" ");         // ends the title (or the error notice)
    hl::key("\x1b");      // leave, in the player-count dialog
    hl::click(100, 138);  // " JA   "
    GameState g;
    int code = -1;
    ASSERT_NO_THROW(code = runProgram(g)) << c.label;
    EXPECT_FALSE(inGraphicsMode()) << c.label;
    if (c.message) {
        EXPECT_NE(code, 0) << c.label;
        EXPECT_NE(textScreenRow(3).find(c.message), std::string::npos) << c.label << ": " << textScreenRow(3);
        EXPECT_NE(textScreenRow(3).find(c.file), std::string::npos) << c.label << ": " << textScreenRow(3);
    } else {
        EXPECT_EQ(code, 0) << c.label;
        EXPECT_EQ(g.nextAction, next_action::kLeave) << c.label;
        // The block keeps its full size whatever the file held, even with an empty font or a
        // header alone.
        EXPECT_EQ(g.fontBlock.size(), static_cast<size_t>(kFontBlockWords)) << c.label;
    }
    // Compared inside EXPECT_TRUE, so a failure does not print contents of up to a megabyte.
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(dir.read(name) == bytes) << c.label << ": " << name << " changed";
    // Catches additional files, such as a temporary left by a save.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(before.count(e.path().filename().string()))
            << c.label << ": " << e.path().filename() << " was made";
}

// GoogleTest accepts only letters, digits and underscores in these names: "players counted -40000"
// becomes "players_counted__40000".
INSTANTIATE_TEST_SUITE_P(Hardening, HardeningOddFiles, ::testing::ValuesIn(oddFiles()),
                         [](const ::testing::TestParamInfo<OddFile>& param) {
                             std::string n;
                             // isalnum is undefined for negative values, which a plain char can
                             // have.
                             for (const char* p = param.param.label; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Values read from odd files the way the game has them: the line ends of
// any kind give the same values, and far-out numbers stop at 16 bits.
TEST(HardeningReadValues, OddLineEndsAndFarOutNumbers) {
    ScratchDir dir;
    GameState g;
    dir.write(kSettingsFile, lines({"+", "1", "aus", "aus", "aus", "-", "25", "L1", "3"}, "\r"));
    ASSERT_FALSE(loadSettings(g));
    EXPECT_EQ(g.settings.operationsPlayer1, "+");
    EXPECT_EQ(g.settings.background, "25");
    EXPECT_EQ(g.settings.lettering, "3");
    dir.write(kPlayersFile, lines({" 99999999 ", "-40000", " 1 ", std::string(10000, 'A'), "Max"}, "\r"));
    ASSERT_FALSE(loadPlayerSetup(g));
    // The numbers stop at the limit and do not wrap: the low 16 bits of 99999999 would read as
    // -7937, and those of -40000 as 25536, which would show up as a wrong maximum for player 2.
    EXPECT_EQ(g.maxNumbers[0], 32767);
    EXPECT_EQ(g.maxNumbers[1], 0);  // below 0 is brought to 0
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_EQ(g.playerNames[0], "AAAAAAAA");  // cut to the 8 letters the name entry takes
    // Shows that the 10000-letter line was consumed whole: a leftover piece of it would have
    // become this name.
    EXPECT_EQ(g.playerNames[1], "Max");
}

// A game played on far-out values read from a file: tasks are drawn, the
// field shows them and a wrong answer everywhere is evaluated and counted.
TEST(HardeningReadValues, AGameOnFarOutMaximaAndALongNameIsPlayedAndCounted) {
    ScratchDir dir;  // where the evaluation writes the game's history
    // The maxima and names are set directly in the state, past loadPlayerSetup, which would raise
    // negatives to 0 and cut the names. So the generator and the field meet both 16-bit limits and
    // the values around zero themselves.
    for (std::int16_t max : {std::int16_t(32767), std::int16_t(-32768), std::int16_t(-1), std::int16_t(0)}) {
        freshMachine();
        GameState g = defaultState();
        g.maxNumbers = {max, max};
        g.playerNames = {std::string(10000, 'A'), std::string(300, 'z')};
        g.settings.melodiesOn = "aus";
        generateTaskSheets(g);
        hl::click(530, 303);                              // " Alles OK " with every box empty
        // One script serves both calls below, so it must hold enough keys for the field and the
        // evaluation together.
        for (int i = 0; i < 12; ++i) hl::key(" ", 3000);  // through pauses, correction, statistics
        runCalculationField(g);
        EXPECT_EQ(g.nextAction, next_action::kEvaluate) << max;
        evaluateGame(g);
        const Statistics& s = g.statistics[0];
        EXPECT_EQ(s.games, 1) << max;
        // The three counters add up to one: the game is counted under a single result.
        EXPECT_EQ(s.won + s.lost + s.draws, 1) << max;
        // Each player has four tasks; the sum holds however the single answers were judged, and
        // fails if one was skipped or counted twice.
        EXPECT_EQ(s.right + s.wrong, 4) << max;
    }
}

}  // namespace
}  // namespace vp::test
