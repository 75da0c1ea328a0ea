#include <gtest/gtest.h>

#include <cmath>

#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// The files of a fresh installation, one player with the maximum 1, so
// that every task is fixed: 1+1, 1-1, 1:1, 1*1.
void writeFiles(const ScratchDir& dir, bool withSettings = true) {
    GameState g = defaultState();
    g.playerCount = 1;
    g.maxNumbers = {1, 50};
    g.settings.operationsPlayer1 = "+-:*";
    writeGameFiles(dir, g, withSettings);
}

void scriptLeaveFromTheField() {
    hl::click(98, 303);   // " BEENDEN "
    hl::click(100, 138);  // " JA   "
}

bool soundedFrequency(double hz) {
    for (const auto& s : hl::sounds())
        if (std::fabs(s.frequency - hz) < 0.5) return true;
    return false;
}

// The program starts on the text screen of a machine just switched on.
void switchOn(const hl::Config& c = {}) {
    hl::start(c);
    mouseButtonLatch = 0;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override { switchOn(); }
    ScratchDir dir;
};

TEST_F(Program, LeavingInThePlayerCountDialogEndsAtOnceWithoutStartSignal) {
    writeFiles(dir);
    const std::string players = dir.read(kPlayersFile);
    hl::key(" ");
    hl::key("\x1b");
    hl::click(100, 138);
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    EXPECT_FALSE(inGraphicsMode());
    EXPECT_FALSE(soundedFrequency(440.0 * std::pow(2.0, 22 / 12.0)));  // the start signal's o5 g
    EXPECT_TRUE(soundedFrequency(440.0 * std::pow(2.0, 15 / 12.0)));   // the farewell's o5 c
    EXPECT_EQ(dir.read(kPlayersFile), players);
}

TEST_F(Program, OneWonGameIsEvaluatedAndCountedForBothPlayers) {
    writeFiles(dir);
    scriptPastTheDialogs(1);
    hl::click(30, 120);  // the first box opens only by its lamp
    hl::typeText("2\r0\r1\r1\r");
    hl::click(530, 303);  // " Alles OK "
    hl::key(" ", 60000);  // correction, once the melody and its pause are over
    hl::key(" ", 1000);   // statistics
    scriptLeaveFromTheField();
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    EXPECT_EQ(g.statistics[0].games, 1);
    EXPECT_EQ(g.statistics[0].won, 1);
    EXPECT_EQ(g.statistics[0].right, 4);
    EXPECT_EQ(g.statistics[1].games, 1);  // also while one plays
    EXPECT_EQ(g.statistics[1].won + g.statistics[1].right, 0);
    EXPECT_EQ(g.lastWinPicture != 0, true);
    for (const Task& t : g.sheets[0]) EXPECT_EQ(t.answer, 0);         // cleared for the next game
    EXPECT_TRUE(soundedFrequency(440.0 * std::pow(2.0, 22 / 12.0)));  // the start signal
}

TEST_F(Program, SetupAndPlayerDialogsFromTheFieldDropTheGame) {
    writeFiles(dir);
    scriptPastTheDialogs(1);
    hl::click(30, 120);
    hl::typeText("7\x1b");
    hl::click(190, 303);  // " SETUP "
    hl::click(100, 138);
    hl::extendedKey(scan::kRight);  // background 2 -> 3
    hl::key("\r");
    hl::click(350, 303);  // " SPIELER/MAXIMALZAHLEN "
    hl::click(100, 138);
    hl::key("\r");
    hl::key("\r");
    hl::key("\r");
    scriptLeaveFromTheField();
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    EXPECT_EQ(g.settings.background, "3");
    EXPECT_EQ(dir.read(kSettingsFile), "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n3\r\nN\r\n1\r\n");
    EXPECT_EQ(dir.read(kPlayersFile), " 1 \r\n 50 \r\n 1 \r\nAnna\r\nOtto\r\n");
    EXPECT_EQ(g.statistics[0].games, 0);  // nothing was evaluated
}

TEST_F(Program, MissingSettingsStopWithTheMessageAndCreateNothing) {
    writeFiles(dir, false);
    hl::waitScript(100);
    hl::key(" ");
    GameState g;
    EXPECT_NE(runProgram(g), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / kSettingsFile));
    const std::string line = textScreenRow(3);
    EXPECT_NE(line.find("Datei nicht gefunden: PLOXTER.SET"), std::string::npos) << line;
    EXPECT_LT(hl::now(), 15000000u);  // the key ended the wait
}

TEST_F(Program, UnsuitableDisplayWarnsForOneSecondThenStarts) {
    EXPECT_TRUE(displayUnsuitable(948, 14));
    EXPECT_TRUE(displayUnsuitable(980, 8));
    EXPECT_FALSE(displayUnsuitable(980, 14));
    EXPECT_FALSE(displayUnsuitable(980, 16));
    EXPECT_FALSE(displayUnsuitable(1234, 8));
    hl::Config c;
    c.display = {980, 8};
    switchOn(c);
    writeFiles(dir);
    std::string screen;
    std::uint64_t warnedAt = 1;
    hl::onWait([&] {
        if (!screen.empty() || inGraphicsMode()) return;
        warnedAt = hl::now();
        for (int r = 1; r <= 4; ++r) screen += textScreenRow(r);
    });
    GameState g;
    EXPECT_THROW(runProgram(g), hl::ScriptExhausted);  // stops in the first dialog
    EXPECT_EQ(warnedAt, 0u);                           // shown at once, before the one-second pause
    auto row = [&](int r) {
        std::string t = screen.substr(static_cast<size_t>(80 * (r - 1)), 80);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(row(1), "Leider besitzen Sie eine CGA-, Hercules- oder eine andere");
    EXPECT_EQ(row(2), "nicht ganz 100% kompatible Karten-Bildschirm-Kombinaton");
    EXPECT_EQ(row(3),
              "Lauff\x84"
              "hig nur unter EGA/VGA-Farbgraphikkarten.");
    EXPECT_EQ(row(4), "VIREZI-PLOXTER startet in 1 Sekunde einen Versuch...");
}

}  // namespace
}  // namespace vp::test
