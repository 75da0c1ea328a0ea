// Whole games on the headless machine and the lines they leave in the
// history, byte for byte.  Every maximum is 1, so that each task is fixed
// (1+1=2, 1-1=0, 1:1=1, 1*1=1); the clock starts at noon of 2026-12-25
// (+01:00) and every box stays open for a whole multiple of 5 s, which is
// exactly 91 ticks of the clock, so the seconds do not depend on where in
// a tick an event falls.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "history/history.h"
#include "platform/core/backend.h"
#include "program/data_folder.h"
#include "program/history_commands.h"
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
    "Eingabe;Richtig;Sekunden;Ausgang;Runde\r\n";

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
    writeGameFiles(dir, g);
}

// The press falls `gap` ms after the event before; its release 10 ms later.
void press(int x, int y, int gap) { hl::click(x, y, 1, gap); }

void scriptPastTheEvaluation();
void scriptLeave();

void scriptAllOkAndLeave(int gapToAllOk) {
    press(530, 303, gapToAllOk);  // " Alles OK "
    scriptPastTheEvaluation();    // the correction and the statistics, after the result screens
    scriptLeave();
}

// The correction and the statistics of a game just ended.
void scriptPastTheEvaluation() {
    hl::key(" ", 60000);
    hl::key(" ", 1000);
}

void scriptLeave() {
    press(98, 303, 1000);  // " BEENDEN "
    press(100, 138, 40);   // " JA "
}

class HistoryGames : public ::testing::Test {
protected:
    void SetUp() override {
        hl::start();
        mouseButtonLatch = 0;
        (void)appendFailures(true);
    }
    void TearDown() override { limitWritesForTests(-1); }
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

// 2 to 2: an empty box holds 0, which is right for 1 - 1 (player 1 has one
// such task, player 2 two), and player 1 types the sum of the first.  The
// draw screen, and the draw on both children's lines.
TEST_F(HistoryGames, TwoPlayersDrawOnBothChildrensLines) {
    Players p;
    p.count = 2;
    writeFiles(dir, p);
    scriptPastTheDialogs(2);  // 240 ms
    press(30, 120, 40);       // box 1 at 0.280
    hl::key("2", 1000);
    hl::key("\x1b", 3990);      // 5.280
    scriptAllOkAndLeave(4720);  // 10.000
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    EXPECT_EQ(g.statistics[0].draws, 1);
    EXPECT_EQ(g.statistics[1].draws, 1);
    const std::string id = "S-20261225-120010-3fa9c2d1;2026-12-25T12:00:10+01:00;";
    EXPECT_EQ(history(), kHeader +                                                         //
                             id + "1;1;Anna;Otto;1;N;+;1;1;2;2;1;5,0;unentschieden\r\n" +  //
                             id + "1;2;Anna;Otto;1;N;-;1;1;0;;1;0,0;unentschieden\r\n" +   //
                             id + "1;3;Anna;Otto;1;N;:;1;1;1;;0;0,0;unentschieden\r\n" +   //
                             id + "1;4;Anna;Otto;1;N;*;1;1;1;;0;0,0;unentschieden\r\n" +   //
                             id + "2;1;Otto;Anna;1;N;+;1;1;2;;0;0,0;unentschieden\r\n" +   //
                             id + "2;2;Otto;Anna;1;N;+;1;1;2;;0;0,0;unentschieden\r\n" +   //
                             id + "2;3;Otto;Anna;1;N;-;1;1;0;;1;0,0;unentschieden\r\n" +   //
                             id + "2;4;Otto;Anna;1;N;-;1;1;0;;1;0,0;unentschieden\r\n");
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

// The history's lines counted by game, in file order.
std::vector<std::string> gamesIn(const std::string& bytes) {
    std::vector<std::string> games;
    history::readHistory(bytes, [&](const history::Row& r) {
        if (games.empty() || games.back() != r.game) games.push_back(r.game);
    });
    return games;
}

// A full disk while a game's lines are appended: the history as it was
// before that game, and the reason said once, beside the picture.
TEST_F(HistoryGames, AGameOnAFullDiskIsInTheHistoryWholeOrNotAtAll) {
    writeFiles(dir, {});
    scriptPastTheDialogs(1);
    scriptAllOkAndLeave(1000);
    ASSERT_EQ(run(), 0);
    const std::string before = history();
    ASSERT_EQ(gamesIn(before).size(), 1u);
    for (long long room : {0, 40, 200}) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        hl::start();
        mouseButtonLatch = 0;
        scriptPastTheDialogs(1);
        scriptAllOkAndLeave(1000);
        // Full once the dialogs have saved the players, in the field.
        GameState g;
        bool full = false;
        hl::onWait([&] {
            if (full || g.sheets[0][0].displayText.empty()) return;
            limitWritesForTests(room);
            full = true;
        });
        EXPECT_EQ(runProgram(g), 0);
        hl::onWait({});
        limitWritesForTests(-1);
        EXPECT_EQ(history(), before);
        ASSERT_EQ(hl::asides().size(), 1u);
        EXPECT_EQ(hl::asides()[0],
                  "Der Verlauf wurde nicht gespeichert (verlauf.csv: Datentr\u00E4ger voll); das Spiel geht weiter.");
    }
}

// Another program that holds the history's lock, in a process of its own,
// until it is let go.
class LockHolder {
public:
    explicit LockHolder(const char* file) {
        int held[2], go[2];
        if (::pipe(held) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(go[1]);  // or the wait for the parent's close never ends
            const int fd = ::open(file, O_RDWR | O_CREAT, 0600);
            char c = ::flock(fd, LOCK_EX) == 0 ? 'l' : 'x';
            if (::write(held[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) ::_exit(1);
            ::_exit(0);
        }
        char c = 0;
        locked_ = ::read(held[0], &c, 1) == 1 && c == 'l';
        go_ = go[1];
        ::close(held[0]);
        ::close(held[1]);
        ::close(go[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (pid_ <= 0) return;
        ::close(go_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool locked_ = false;
};

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A game whose history another program holds: its lines wait 3 s, the
// wait is said once, and they go in with the next game's.
TEST_F(HistoryGames, LinesThatFindTheHistoryLockedGoInWithTheNextGame) {
    writeFiles(dir, {});
    LockHolder other(history::kHistoryFile);
    ASSERT_TRUE(other.locked());
    scriptPastTheDialogs(1);
    press(530, 303, 1000);
    scriptPastTheEvaluation();
    press(530, 303, 1000);  // the second game
    scriptPastTheEvaluation();
    scriptLeave();
    GameState g;
    // The other lets go once the first game has been counted.
    hl::onWait([&] {
        if (g.statistics[0].games == 1) other.release();
    });
    int code = -1;
    const double seconds = secondsOf([&] { code = runProgram(g); });
    hl::onWait({});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g.statistics[0].games, 2);
    EXPECT_GE(seconds, 3.0);
    EXPECT_LT(seconds, 6.0) << "one wait of 3 s, not two";
    const std::string bytes = history();
    EXPECT_EQ(bytes.rfind(kHeader, 0), 0u);
    const std::vector<std::string> games = gamesIn(bytes);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0], "S-20261225-120001-3fa9c2d1") << "the first game's lines first";
    EXPECT_EQ(hl::asides(), (std::vector<std::string>{"Die Zeilen warten auf den Verlauf (verlauf.csv: von einem "
                                                      "anderen Programm gesperrt) und kommen mit dem n\u00E4chsten "
                                                      "Spiel dazu; das Spiel geht weiter."}));
}

// Held to the end: the lines wait 3 s more, then go into a file of their
// own beside the history, said; the next start takes them in.
TEST_F(HistoryGames, LinesStillLockedOutAtTheEndGoIntoAFileOfTheirOwnThatTheNextStartTakesIn) {
    writeFiles(dir, {});
    {
        LockHolder other(history::kHistoryFile);
        ASSERT_TRUE(other.locked());
        scriptPastTheDialogs(1);
        scriptAllOkAndLeave(1000);
        int code = -1;
        const double seconds = secondsOf([&] { code = run(); });
        EXPECT_EQ(code, 0);
        EXPECT_GE(seconds, 6.0) << "3 s after the game, 3 s more at the end";
    }
    EXPECT_EQ(history(), "");  // made by the other program, and left to it
    std::vector<std::string> late;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(history::kLateLinesPrefix, 0) == 0) late.push_back(e.path());
    ASSERT_EQ(late.size(), 1u);
    const std::string name = std::filesystem::path(late[0]).filename();
    EXPECT_EQ(name.size(), std::string("verlauf-nachtrag-20261225-120000-12345678.csv").size()) << name;
    EXPECT_EQ(dir.read(name), kHeader + dir.read(name).substr(kHeader.size()));
    EXPECT_EQ(gamesIn(dir.read(name)), (std::vector<std::string>{"S-20261225-120001-3fa9c2d1"}));
    EXPECT_EQ(std::filesystem::status(late[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(hl::asides().size(), 2u);
    EXPECT_EQ(hl::asides()[1], "verlauf.csv war gesperrt; was hinein sollte, steht in " + name +
                                   " und kommt beim n\u00E4chsten Start dazu.");

    const std::string lateLines = dir.read(name);
    hl::Config anHourLater;
    anHourLater.wallClockStartUtc += 3600;
    hl::start(anHourLater);
    mouseButtonLatch = 0;
    scriptPastTheDialogs(1);
    scriptAllOkAndLeave(1000);
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(std::filesystem::exists(late[0]));
    EXPECT_EQ(gamesIn(history()),
              (std::vector<std::string>{"S-20261225-120001-3fa9c2d1", "S-20261225-130001-3fa9c2d1"}));
    EXPECT_EQ(hl::asides(), (std::vector<std::string>{"In den Verlauf nachgetragen: " + name + "."}));

    // Taken in once already, and then the file was not removed (a kill in
    // between): removed alone.
    const std::string now = history();
    dir.write(name, lateLines);
    tidyDataFolder();
    EXPECT_EQ(history(), now);
    EXPECT_FALSE(std::filesystem::exists(late[0]));
}

// The window closed (the process ends at once, from within a wait) while
// lines wait for the lock: they wait 3 s more, then go into a file of
// their own, said on stderr.
TEST(HistoryLateLines, LinesStillWaitingWhenTheProcessEndsGoIntoAFileOfTheirOwn) {
    ScratchDir dir;
    LockHolder other(history::kHistoryFile);
    ASSERT_TRUE(other.locked());
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen("said.txt", "w", stderr)) ::_exit(2);
        platform::appendToFileSoon(history::kHistoryFile, platform::Utf8("S-1;Mia\r\n"), platform::Utf8("Kopf\r\n"),
                                   history::kLateLinesPrefix);
        std::exit(0);
    }
    int status = -1;
    const double seconds = secondsOf([&] { ::waitpid(pid, &status, 0); });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(seconds, 6.0) << "3 s at the append, 3 s more at the end";
    std::vector<std::string> late;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(history::kLateLinesPrefix, 0) == 0) late.push_back(e.path().filename());
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(dir.read(late[0]), "Kopf\r\nS-1;Mia\r\n");
    EXPECT_EQ(dir.read("said.txt"), "VIREZI-PLOXTER: verlauf.csv war gesperrt; was hinein sollte, steht in " + late[0] +
                                        " und kommt beim n\u00E4chsten Start dazu.\n");
}

// A storage that begins an append and answers when the test says: the
// page's, whose game must not wait for the history.
class AnsweringLater : public Storage {
public:
    ReadResult read(const char* name, const Piece& piece, Text& why, size_t limit) override {
        return posixStorage().read(name, piece, why, limit);
    }
    Text write(const char* name, std::string_view bytes, bool ownerOnly) override {
        return posixStorage().write(name, bytes, ownerOnly);
    }
    Text remove(const char* name) override { return posixStorage().remove(name); }
    std::vector<std::string> namesStartingWith(const char* prefix) override {
        return posixStorage().namesStartingWith(prefix);
    }
    void removeLeftovers(std::initializer_list<const char*> names) override { posixStorage().removeLeftovers(names); }
    Appended append(const char*, std::string_view bytes, std::string_view, int, Text& why) override {
        appended.emplace_back(bytes);
        why = "gesperrt";
        return Appended::Busy;
    }
    ReadResult readGrowing(const char* name, const Piece& piece, Text& why) override {
        return posixStorage().readGrowing(name, piece, why);
    }
    Text edit(const char* name, EditKind kind, const Edit& edit, int lockWaitMillis) override {
        return posixStorage().edit(name, kind, edit, lockWaitMillis);
    }
    bool beginAppend(const char*, std::string_view bytes, std::string_view, int, const char* keptAs) override {
        begun.emplace_back(bytes);
        kept = keptAs;
        answer.reset();
        return true;
    }
    std::optional<Appended> appendAnswer(const char*, bool wait, Text& why) override {
        EXPECT_TRUE(answer || !wait) << "waited for an answer that never comes";
        why = "gesperrt";
        return answer;
    }
    void keptNoMore(const char*) override { kept.clear(); }

    std::vector<std::string> begun, appended;
    std::string kept;  // what the begun lines are kept as until they are in
    std::optional<Appended> answer;
};

// The append goes on in the storage while the game goes on: its answer is
// taken when the game next asks, a wait is said once, the waiting lines go
// first into the next append, and at the end what still waits gets one
// more try, then a file of its own.
TEST(HistoryLateLines, AnAppendTheStorageAnswersLaterKeepsTheGameGoingAndTheLinesInOrder) {
    ScratchDir dir;
    installBackend(nullptr);
    AnsweringLater storage;
    installStorage(&storage);
    const auto append = [](const char* lines) {
        appendToFileSoon(history::kHistoryFile, Utf8(lines), Utf8("Kopf\r\n"), history::kLateLinesPrefix);
    };
    const auto said = [] {
        const AppendFailures f = appendFailures(false);
        return f.waiting.bytes() + "|" + f.failed.bytes();
    };

    append("S-1;Mia\r\n");
    EXPECT_EQ(storage.begun, (std::vector<std::string>{"S-1;Mia\r\n"}));
    EXPECT_EQ(storage.kept.rfind("verlauf-nachtrag-", 0), 0u) << storage.kept;
    EXPECT_EQ(said(), "|") << "no answer yet";
    storage.answer = Storage::Appended::Busy;
    EXPECT_EQ(said(), "verlauf.csv: gesperrt|");
    EXPECT_EQ(said(), "|") << "said once";

    append("S-2;Leo\r\n");
    EXPECT_EQ(storage.begun.back(), "S-1;Mia\r\nS-2;Leo\r\n");
    storage.answer = Storage::Appended::Done;
    EXPECT_EQ(said(), "|");

    append("S-3;Ida\r\n");
    storage.answer = Storage::Appended::Failed;
    EXPECT_EQ(said(), "|verlauf.csv: gesperrt");
    append("S-4;Ben\r\n");
    EXPECT_EQ(storage.begun.back(), "S-4;Ben\r\n") << "failed lines are not carried on";

    storage.answer = Storage::Appended::Busy;
    testing::internal::CaptureStderr();
    appendFailures(true);
    const std::string end = testing::internal::GetCapturedStderr();
    EXPECT_EQ(storage.appended, (std::vector<std::string>{"S-4;Ben\r\n"})) << "one more try";
    std::vector<std::string> late;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(history::kLateLinesPrefix, 0) == 0) late.push_back(e.path().filename());
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(dir.read(late[0]), "Kopf\r\nS-4;Ben\r\n");
    EXPECT_EQ(storage.kept, "") << "kept no more once in a file of their own";
    EXPECT_EQ(end, "VIREZI-PLOXTER: verlauf.csv war gesperrt; was hinein sollte, steht in " + late[0] +
                       " und kommt beim n\u00E4chsten Start dazu.\n");
    installStorage(nullptr);
}

// Lines that wait, kept aside, and that another start took meanwhile (a
// page that cannot tell a living page from one that is gone): they go into
// the file from there, so the next append leaves them out, and they are
// not said to wait.
TEST(HistoryLateLines, WaitingLinesAnotherStartTookAreLeftOutOfTheNextAppend) {
    ScratchDir dir;
    installBackend(nullptr);
    struct TakenElsewhere : AnsweringLater {
        bool keptTaken(const char*) override { return taken; }
        bool taken = false;
    } storage;
    installStorage(&storage);
    const auto append = [](const char* lines) {
        appendToFileSoon(history::kHistoryFile, Utf8(lines), Utf8("Kopf\r\n"), history::kLateLinesPrefix);
    };
    append("S-1;Mia\r\n");
    storage.answer = Storage::Appended::Busy;
    storage.taken = true;
    append("S-2;Leo\r\n");
    EXPECT_EQ(storage.begun.back(), "S-2;Leo\r\n");
    EXPECT_EQ(appendFailures(false).waiting.bytes(), "");
    storage.answer = Storage::Appended::Done;
    const AppendFailures end = appendFailures(true);
    EXPECT_EQ(end.failed.bytes() + end.waiting.bytes(), "");
    EXPECT_EQ(storage.appended, std::vector<std::string>{}) << "nothing left for the end";
    installStorage(nullptr);
}

// A storage whose append begun later may land before one still under way,
// as two transactions of a browser's storage may: each append is answered
// only when waited for, the last begun landing first.
class LandingOutOfTurn : public AnsweringLater {
public:
    bool beginAppend(const char*, std::string_view bytes, std::string_view, int, const char*) override {
        underWay.emplace_back(bytes);
        return true;
    }
    std::optional<Appended> appendAnswer(const char*, bool wait, Text&) override {
        if (!wait) return std::nullopt;
        for (auto b = underWay.rbegin(); b != underWay.rend(); ++b) landed += *b;
        underWay.clear();
        return Appended::Done;
    }

    std::vector<std::string> underWay;
    std::string landed;
};

// The next game's append comes while the storage has not yet answered the
// last one: it is begun only after that answer, so the lines keep the
// order of the games.
TEST(HistoryLateLines, TheNextAppendWaitsForTheAnswerOfOneStillUnderWay) {
    ScratchDir dir;
    installBackend(nullptr);
    LandingOutOfTurn storage;
    installStorage(&storage);
    for (const char* lines : {"S-1;Mia\r\n", "S-2;Leo\r\n"})
        appendToFileSoon(history::kHistoryFile, Utf8(lines), Utf8("Kopf\r\n"), history::kLateLinesPrefix);
    const AppendFailures end = appendFailures(true);
    EXPECT_EQ(storage.landed, "S-1;Mia\r\nS-2;Leo\r\n");
    EXPECT_EQ(end.failed.bytes() + end.waiting.bytes(), "");
    installStorage(nullptr);
}

// The history locked to the end and no room for the file of their own:
// lines a storage kept since it began their append stay kept for its next
// start, and only lines no storage keeps are said to be lost.
class NoRoomForALateFile : public AnsweringLater {
public:
    explicit NoRoomForALateFile(bool keeps) : keeps_(keeps) {}
    Text write(const char*, std::string_view, bool) override { return "voll"; }
    bool beginAppend(const char* name, std::string_view bytes, std::string_view header, int wait,
                     const char* keptAs) override {
        return keeps_ && AnsweringLater::beginAppend(name, bytes, header, wait, keptAs);
    }

private:
    bool keeps_;
};

TEST(HistoryLateLines, LinesThatFindNoRoomAtTheEndAreSaidLostOnlyWhereNothingKeepsThem) {
    const struct {
        bool keeps;
        const char* said;
    } cases[] = {
        {true, "): was hinein sollte, beh\u00E4lt die Seite f\u00FCr den n\u00E4chsten Start.\n"},
        {false, "): was hinein sollte, ist verloren.\n"},
    };
    for (const auto& [keeps, said] : cases) {
        SCOPED_TRACE(keeps ? "kept" : "not kept");
        ScratchDir dir;
        installBackend(nullptr);
        NoRoomForALateFile storage(keeps);
        installStorage(&storage);
        appendToFileSoon(history::kHistoryFile, Utf8("S-1;Mia\r\n"), Utf8("Kopf\r\n"), history::kLateLinesPrefix);
        storage.answer = Storage::Appended::Busy;
        testing::internal::CaptureStderr();
        appendFailures(true);
        const std::string end = testing::internal::GetCapturedStderr();
        const std::string start = "VIREZI-PLOXTER: verlauf.csv war gesperrt, und verlauf-nachtrag-";
        EXPECT_EQ(end.substr(0, start.size()), start) << end;
        const std::string why = std::string(".csv l\u00E4sst sich nicht schreiben (voll") + said;
        EXPECT_EQ(end.substr(end.size() - std::min(end.size(), why.size())), why) << end;
        EXPECT_EQ(storage.kept.empty(), !keeps) << "still kept";
        installStorage(nullptr);
    }
}

// The temporaries of the history beside it.
int historyTemporaries(const ScratchDir& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        n += e.path().filename().string().rfind(".verlauf.csv.tmp.", 0) == 0;
    return n;
}

// A rewrite of the history killed while its new file is half written.
void killARewriteMidway() {
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::editGrowingFile(history::kHistoryFile, platform::EditKind::Replace,
                                  [&](const platform::Pieces& current, const platform::Put& put) {
                                      current([&](std::string_view piece) { put(piece); });
                                      put(std::string(1 << 20, 'x'));  // on the disk, not yet renamed
                                      if (::write(written[1], "w", 1) != 1) ::_exit(1);
                                      ::pause();
                                      return Text();
                                  });
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(written[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(written[0]);
    ::close(written[1]);
}

// A copy of every line, forgotten children's too: gone with the next
// start, and with the forgetting itself.
TEST_F(HistoryGames, ARewriteKilledMidwayLeavesNoCopyPastTheNextStartOrAForget) {
    writeFiles(dir, {});
    scriptPastTheDialogs(1);
    scriptAllOkAndLeave(1000);
    ASSERT_EQ(run(), 0);
    const std::string before = history();
    killARewriteMidway();
    ASSERT_EQ(historyTemporaries(dir), 1);
    EXPECT_EQ(history(), before);
    hl::start();
    mouseButtonLatch = 0;
    scriptPastTheDialogs(1);
    scriptLeave();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(historyTemporaries(dir), 0);

    killARewriteMidway();
    ASSERT_EQ(historyTemporaries(dir), 1);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(forgetChild("Anna", true, &in, out, err), 0) << err.str();
    EXPECT_EQ(historyTemporaries(dir), 0);
    EXPECT_EQ(history(), kHeader);
}

}  // namespace
}  // namespace vp::test
