// Whole games on the headless machine and the lines they leave in the
// history, byte for byte.  Every maximum is 1, so that each task is fixed
// (1+1=2, 1-1=0, 1:1=1, 1*1=1); the clock starts at noon of 2026-12-25
// (+01:00) and every box stays open for a whole multiple of 5 s, which is
// exactly 91 ticks of the clock, so the seconds do not depend on where in
// a tick an event falls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "history/history.h"
#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

const std::string kHeader =
    "\xEF\xBB\xBFSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
    "Eingabe;Richtig;Sekunden;Ausgang\r\n";

struct Players {
    int count = 1;
    Text name1 = "Anna", name2 = "Otto";
    std::int16_t max1 = 1, max2 = 1;
    Text mode = "N";
};

void writeFiles(const ScratchDir& dir, const Players& p) {
    GameState g = defaultState();
    g.playerCount = static_cast<std::int16_t>(p.count);
    g.playerNames = {p.name1, p.name2};
    g.maxNumbers = {p.max1, p.max2};
    g.settings.taskMode = p.mode;
    g.settings.melodiesOn = "aus";
    dir.write(kSettingsFile, encodeSettings(g.settings));
    dir.write(kPlayersFile, encodePlayerSetup(g));
    dir.write(kFontFile, std::string("\xFD\0\xA0\0\0\0\x32", 7) + std::string(12800, '\0'));
}

// The title, then Enter in each dialog: count, names, maximum numbers.
// Ends at 40 ms per dialog.
void scriptPastTheDialogs(int players) {
    hl::key(" ");
    for (int i = 0; i < 1 + 2 * players; ++i) hl::key("\r");
}

// The press falls `gap` ms after the event before; its release 10 ms later.
void press(int x, int y, int gap) { hl::click(x, y, 1, gap); }

void scriptAllOkAndLeave(int gapToAllOk) {
    press(530, 303, gapToAllOk);  // " Alles OK "
    hl::key(" ", 60000);          // the correction, after the result screens
    hl::key(" ", 1000);           // the statistics
    press(98, 303, 1000);         // " BEENDEN "
    press(100, 138, 40);          // " JA "
}

class HistoryGames : public ::testing::Test {
protected:
    void SetUp() override {
        hl::start();
        mouseButtonLatch = 0;
        (void)appendFailures(true);
    }
    int run() {
        GameState g;
        return runProgram(g);
    }
    std::string history() const {
        return std::filesystem::exists(dir.path() / history::kHistoryFile) ? dir.read(history::kHistoryFile)
                                                                           : std::string("(none)");
    }
    ScratchDir dir;
};

TEST_F(HistoryGames, OnePlayerModeNWithATypedZeroAndBoxesLeftEmpty) {
    writeFiles(dir, {});
    scriptPastTheDialogs(1);  // 160 ms
    press(30, 120, 40);       // box 1 opens at 0.200 s
    hl::key("2", 2000);
    hl::key("\r", 7990);  // 10.200: box 1 was open 10 s, box 2 opens
    hl::key("0", 1000);
    hl::key("\r", 4000);        // 15.200: box 3 opens
    hl::key("\x1b", 5000);      // 20.200: nothing typed; box 4 never opens
    scriptAllOkAndLeave(4800);  // " Alles OK " at 25.000 s
    EXPECT_EQ(run(), 0);
    const std::string id = "S-20261225-120025-3fa9c2d1;2026-12-25T12:00:25+01:00;";
    EXPECT_EQ(history(), kHeader + id + "1;1;Anna;;1;N;+;1;1;2;2;1;10,0;verloren\r\n" +  //
                             id + "1;2;Anna;;1;N;-;1;1;0;0;1;5,0;verloren\r\n" +         //
                             id + "1;3;Anna;;1;N;:;1;1;1;;0;5,0;verloren\r\n" +          //
                             id + "1;4;Anna;;1;N;*;1;1;1;;0;0,0;verloren\r\n");
}

TEST_F(HistoryGames, TwoPlayersModeL1WithNamesThatNeedQuotesAndTheApostrophe) {
    // A hand-edited PLOXTER.MAX: a semicolon in one name, a formula's
    // sign and an umlaut (code page 437: 0x94) in the other.
    Players p;
    p.count = 2;
    p.name1 = "Ann;a";
    p.name2 = "=J\x94rg";
    p.mode = "L1";
    writeFiles(dir, p);
    scriptPastTheDialogs(2);  // 240 ms
    press(30, 120, 40);       // box 1 at 0.280
    hl::key("1", 1000);
    hl::key("\r", 3990);  // 5.280: box 5
    hl::key("2", 1000);
    hl::key("\r", 4000);  // 10.280: box 2
    hl::key("1", 1000);
    hl::key("\r", 4000);        // 15.280: box 6
    hl::key("\x1b", 5000);      // 20.280
    scriptAllOkAndLeave(4720);  // 25.000
    EXPECT_EQ(run(), 0);
    // Player 2's operations are "+-": +, +, -, -.  In mode L1 the first
    // number (1 in every task) is asked: player 1 has 2 right and wins.
    const std::string id = "S-20261225-120025-3fa9c2d1;2026-12-25T12:00:25+01:00;";
    const std::string anna = "\"Ann;a\"", jorg = "'=J\xC3\xB6rg";
    EXPECT_EQ(history(), kHeader +                                                                     //
                             id + "1;1;" + anna + ";" + jorg + ";1;L1;+;1;1;2;1;1;5,0;gewonnen\r\n" +  //
                             id + "1;2;" + anna + ";" + jorg + ";1;L1;-;1;1;0;1;1;5,0;gewonnen\r\n" +  //
                             id + "1;3;" + anna + ";" + jorg + ";1;L1;:;1;1;1;;0;0,0;gewonnen\r\n" +   //
                             id + "1;4;" + anna + ";" + jorg + ";1;L1;*;1;1;1;;0;0,0;gewonnen\r\n" +   //
                             id + "2;1;" + jorg + ";" + anna + ";1;L1;+;1;1;2;2;0;5,0;verloren\r\n" +  //
                             id + "2;2;" + jorg + ";" + anna + ";1;L1;+;1;1;2;;0;5,0;verloren\r\n" +   //
                             id + "2;3;" + jorg + ";" + anna + ";1;L1;-;1;1;0;;0;0,0;verloren\r\n" +   //
                             id + "2;4;" + jorg + ";" + anna + ";1;L1;-;1;1;0;;0;0,0;verloren\r\n");
}

TEST_F(HistoryGames, OnePlayerModeL2AllRightWithABoxOpenedTwice) {
    Players p;
    p.mode = "L2";
    writeFiles(dir, p);
    scriptPastTheDialogs(1);  // 160
    press(30, 120, 40);       // box 1 at 0.200
    hl::key("1", 1000);
    hl::key("\x1b", 3990);  // 5.200: 1 kept, the chain ends
    press(30, 120, 5000);   // 10.200: box 1 again, showing 1
    hl::key("\r", 4990);    // 15.200: box 2
    hl::key("1", 1000);
    hl::key("\r", 4000);  // 20.200: box 3
    hl::key("1", 1000);
    hl::key("\r", 4000);  // 25.200: box 4
    hl::key("0", 1000);
    hl::key("1", 1000);
    hl::key("\r", 8000);        // 35.200: "01" is the answer 1
    scriptAllOkAndLeave(4800);  // 40.000
    EXPECT_EQ(run(), 0);
    const std::string id = "S-20261225-120040-3fa9c2d1;2026-12-25T12:00:40+01:00;";
    EXPECT_EQ(history(), kHeader + id + "1;1;Anna;;1;L2;+;1;1;2;1;1;10,0;gewonnen\r\n" +  //
                             id + "1;2;Anna;;1;L2;-;1;1;0;1;1;5,0;gewonnen\r\n" +         //
                             id + "1;3;Anna;;1;L2;:;1;1;1;1;1;5,0;gewonnen\r\n" +         //
                             id + "1;4;Anna;;1;L2;*;1;1;1;1;1;10,0;gewonnen\r\n");
}

TEST_F(HistoryGames, ABoxOpenOverMidnightCountsItsTime) {
    hl::Config c;
    c.startSecondsSinceMidnight = 86395;  // 23:59:55 on the game's clock
    hl::start(c);
    writeFiles(dir, {});
    scriptPastTheDialogs(1);
    press(30, 120, 40);  // box 1 at 0.200, 4.8 s before midnight
    hl::key("2", 2000);
    hl::key("\x1b", 7990);  // 10.200
    scriptAllOkAndLeave(4800);
    EXPECT_EQ(run(), 0);
    std::vector<int> tenths;
    history::readHistory(history(), [&](const history::Row& r) { tenths.push_back(r.tenths); });
    EXPECT_EQ(tenths, (std::vector<int>{100, 0, 0, 0}));
}

// " SETUP ", " SPIELER/MAXIMALZAHLEN " and " BEENDEN ", each confirmed.
TEST_F(HistoryGames, LeavingTheFieldWritesNothing) {
    writeFiles(dir, {});
    scriptPastTheDialogs(1);
    press(30, 120, 40);
    hl::typeText("2\x1b");
    press(190, 303, 1000);  // " SETUP "
    press(100, 138, 40);
    hl::key("\r");
    press(350, 303, 1000);  // " SPIELER/MAXIMALZAHLEN "
    press(100, 138, 40);
    hl::typeText("\r\r\r");
    press(30, 120, 40);
    hl::typeText("2\x1b");
    press(98, 303, 1000);  // " BEENDEN "
    press(100, 138, 40);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(history(), "(none)");
}

TEST_F(HistoryGames, SwitchedOffWritesNothing) {
    writeFiles(dir, {});
    dir.write(history::kHistoryOffMarker, "");
    scriptPastTheDialogs(1);
    scriptAllOkAndLeave(1000);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(history(), "(none)");
}

// Two games of larger numbers, once with the history and once without:
// the same tasks, the same generator at the end, the same three files;
// and the history holds the tasks the field showed.
TEST_F(HistoryGames, TheHistoryChangesNothingElse) {
    struct Run {
        std::uint32_t random = 0;
        std::vector<Text> tasks;
        std::string files;
        std::string history;
    };
    auto play = [&](bool off) {
        hl::start();
        mouseButtonLatch = 0;
        ScratchDir here;
        Players p;
        p.count = 2;
        p.max1 = 100;
        p.max2 = 50;
        writeFiles(here, p);
        if (off) here.write(history::kHistoryOffMarker, "");
        scriptPastTheDialogs(2);
        press(30, 120, 40);
        hl::typeText("12\r3\r45\r\x1b");
        press(530, 303, 1000);
        hl::key(" ", 60000);
        hl::key(" ", 1000);
        press(530, 303, 1000);  // the second game, nothing typed
        hl::key(" ", 60000);
        hl::key(" ", 1000);
        press(98, 303, 1000);
        press(100, 138, 40);
        Run r;
        GameState g;
        hl::onWait([&] {
            // The field's tasks, as drawn, whenever the game waits in it.
            if (g.nextAction == next_action::kEvaluate && !g.sheets[0][0].displayText.empty() &&
                (r.tasks.empty() || r.tasks.back() != g.sheets[0][0].displayText + g.sheets[1][3].displayText))
                r.tasks.push_back(g.sheets[0][0].displayText + g.sheets[1][3].displayText);
        });
        EXPECT_EQ(runProgram(g), 0);
        r.random = randomState();
        for (const char* f : {kSettingsFile, kPlayersFile, kFontFile}) r.files += here.read(f);
        if (!off) r.history = here.read(history::kHistoryFile);
        return r;
    };
    const Run without = play(true);
    const Run with = play(false);
    EXPECT_GE(without.tasks.size(), 2u);  // both games' fields were seen
    EXPECT_EQ(with.random, without.random);
    EXPECT_EQ(with.tasks, without.tasks);
    EXPECT_EQ(with.files, without.files);
    long rows = 0;
    history::readHistory(with.history, [&](const history::Row&) { ++rows; });
    EXPECT_EQ(rows, 16);
}

// A folder, a FIFO or a device in the history's place: never a hang, the
// trouble said once (not on the picture), and both games are played.
TEST_F(HistoryGames, AHistoryThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn) {
    const auto path = dir.path() / history::kHistoryFile;
    const std::function<void()> makeInItsPlace[] = {
        [&] { std::filesystem::create_directory(path); },
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink("/dev/null", path); },
    };
    for (const auto& make : makeInItsPlace) {
        hl::start();
        mouseButtonLatch = 0;
        std::filesystem::remove_all(path);
        make();
        writeFiles(dir, {});
        scriptPastTheDialogs(1);
        for (int game = 0; game < 2; ++game) {
            press(530, 303, 1000);
            hl::key(" ", 60000);
            hl::key(" ", 1000);
        }
        press(98, 303, 1000);
        press(100, 138, 40);
        GameState g;
        EXPECT_EQ(runProgram(g), 0);
        EXPECT_EQ(g.statistics[0].games, 2);
        ASSERT_EQ(hl::asides().size(), 1u);
        EXPECT_NE(hl::asides()[0].find("Verlauf"), std::string::npos) << hl::asides()[0];
        EXPECT_NE(hl::asides()[0].find("verlauf.csv"), std::string::npos) << hl::asides()[0];
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vp::test
