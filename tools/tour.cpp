// A scripted session on the headless machine that writes a PNG of every
// screen into a folder: the title, the player dialogs, the calculation field
// for two players and for one, the result screens with several pictures,
// correction, statistics, the setup, the pop-ups, the farewell and the error
// screen of a missing file.  Usage: tour FOLDER
//
// Each screen runs as the main loop would call it, fed by a script of keys
// and clicks.  Where a screen waits for a key, a short gap in the script
// lets it settle, and the picture is taken at the last wait before the
// script goes on.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/headless/headless.h"
#include "platform/headless/png.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "program/program.h"
#include "screens/dialogs/confirmation.h"
#include "screens/dialogs/help.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/correction.h"
#include "screens/evaluation/pictures.h"
#include "screens/evaluation/results.h"
#include "screens/evaluation/statistics_screen.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "screens/setup/setup_screen.h"
#include "screens/title/title.h"
#include "state/game_state.h"
#include "ui/bitmap_text.h"
#include "ui/scenery.h"
#include "ui/widgets.h"

namespace hl = platform::headless;
using platform::Text;

namespace {

std::filesystem::path g_out;
int g_written = 0;
bool g_failed = false;

// A picture to take while the script still holds `left` events: the last
// wait before the next event is delivered shows the settled screen.
struct PendingShot {
    size_t queuedAtMark;  // events in the script when the mark was set
    size_t left = 0;      // events still to come when the picture is due
    std::string name;
    std::vector<std::uint8_t> pixels;
};
std::vector<PendingShot> g_pending;

void writePixels(const std::string& name, const std::uint8_t* pixels) {
    const std::string path = (g_out / (name + ".png")).string();
    if (platform::writePng(path, pixels, platform::kScreenWidth, platform::kScreenHeight)) {
        ++g_written;
    } else {
        std::fprintf(stderr, "tour: cannot write %s\n", path.c_str());
        g_failed = true;
    }
}

void shot(const std::string& name) { writePixels(name, platform::framebuffer()); }

// Takes `name` just before the script moves on from its present length,
// after a settling gap.
void shotBeforeNext(const std::string& name, int settleMillis = 400) {
    hl::waitScript(settleMillis);
    g_pending.push_back({hl::scriptLeft(), 0, name, {}});
}

void flushPending() {
    for (const PendingShot& p : g_pending) {
        if (p.pixels.empty()) {
            std::fprintf(stderr, "tour: the screen for %s never settled\n", p.name.c_str());
            g_failed = true;
        } else {
            writePixels(p.name, p.pixels.data());
        }
    }
    g_pending.clear();
}

void observe() {
    const size_t left = hl::scriptLeft();
    for (PendingShot& p : g_pending)
        if (p.left == left) {
            const std::uint8_t* fb = platform::framebuffer();
            p.pixels.assign(fb, fb + platform::kScreenWidth * platform::kScreenHeight);
        }
}

// Runs a screen on its script; a screen that is left waiting when the
// script ends is simply stopped there.
template <class F>
void run(F&& screen) {
    const size_t total = hl::scriptLeft();
    for (PendingShot& p : g_pending) p.left = total - p.queuedAtMark;
    try {
        screen();
    } catch (const hl::ScriptExhausted&) {
    }
    flushPending();
}

void freshScreen() {
    hl::Config c;
    c.idleLimitSeconds = 3;
    hl::start(c);
    hl::onWait(observe);
    vp::mouseButtonLatch = 0;
    vp::queryAdapterFonts();
    platform::setGraphicsMode();
    platform::mouseReset();
    platform::mouseShow();
    hl::move(639, 349, 0);  // the pointer out of the pictures
}

vp::GameState startState() {
    vp::GameState g = vp::freshState();
    g.fontBlock.assign(vp::kFontBlockWords, 0);
    return g;
}

// New tasks with empty answer boxes, as every pass of the main loop has.
void newTasks(vp::GameState& g) {
    for (auto& sheet : g.sheets)
        for (vp::Task& t : sheet) t.answer = 0;
    vp::generateTaskSheets(g);
}

// The screen as the field leaves it: banner, stars, status bar.
void frameOfTheGame(const vp::GameState& g) {
    vp::drawVersionBanner();
    vp::drawStarfield(300);
    vp::drawStatusBar(g);
}

void answerOf(vp::GameState& g, int player, const std::vector<int>& wrong) {
    for (int i = 0; i < 4; ++i) {
        vp::Task& t = g.sheets[player][i];
        std::int16_t expected = 0;
        vp::expectedAnswer(g, t, expected);
        t.answer = expected;
        for (int w : wrong)
            if (w == i) t.answer = static_cast<std::int16_t>(expected + 3);
    }
}

void titleAndDialogs(vp::GameState& g) {
    freshScreen();
    vp::drawTitleFrame();
    vp::turnTitleRing(150);
    shot("01-title");

    platform::clearScreen();
    frameOfTheGame(g);
    shotBeforeNext("02-player-count");
    hl::key("\r");
    run([&] { vp::runPlayerCountDialog(g, 100, 150, 440, 70, 7); });

    for (int i = 0; i < 4; ++i) hl::key("\b", 60);
    hl::typeText("Lea", 80);
    shotBeforeNext("03-name-player1");
    hl::key("\r");
    run([&] { vp::runNameEntry(g, 85, 135, 440, 70, 7, g.playerNames[0], 1); });
    vp::drawStatusBar(g);

    for (int i = 0; i < 3; ++i) hl::key("\b", 60);
    hl::typeText("Tom", 80);
    shotBeforeNext("04-name-player2");
    hl::key("\r");
    run([&] { vp::runNameEntry(g, 70, 120, 440, 70, 7, g.playerNames[1], 2); });
    vp::drawStatusBar(g);

    hl::key("\b", 60);
    hl::key("\b", 60);
    hl::typeText("30", 80);
    shotBeforeNext("05-maximum-player1");
    hl::key("\r");
    run([&] { vp::runMaxNumberEntry(g, 55, 105, 440, 70, 7, g.maxNumbers[0], 1); });
    vp::drawStatusBar(g);

    hl::key("\b", 60);
    hl::key("\b", 60);
    hl::typeText("50", 80);
    shotBeforeNext("06-maximum-player2");
    hl::key("\r");
    run([&] { vp::runMaxNumberEntry(g, 40, 90, 440, 70, 7, g.maxNumbers[1], 2); });
    vp::drawStatusBar(g);
}

void twoPlayerGame(vp::GameState& g) {
    freshScreen();
    frameOfTheGame(g);
    newTasks(g);
    shotBeforeNext("07-field-two-players");
    // The lamp opens box 1; along the chain the players alternate.  The
    // picture is taken while player 2's third box is open.
    hl::click(30, 120);
    const std::vector<Text> answers = {"1", "2", "3", "4", "5"};
    for (const Text& a : answers) {
        hl::typeText(a, 60);
        hl::key("\r", 120);
    }
    hl::typeText("17", 60);
    shotBeforeNext("08-field-typing");
    hl::key("\r", 120);
    hl::typeText("2", 60);
    hl::key("\r", 120);
    hl::key("\x1b", 120);
    hl::click(530, 303);  // " Alles OK "
    run([&] { vp::runCalculationField(g); });
    shot("09-field-alles-ok");
}

void results(vp::GameState& g) {
    // Two players, player 2 ahead: winner, loser, correction, statistics.
    answerOf(g, 0, {1, 3});
    answerOf(g, 1, {2});
    vp::computeScores(g);
    vp::drawEvaluationBackdrop(g, 1);
    vp::showWinner(g);
    shot("10-winner");
    vp::drawEvaluationBackdrop(g, 1);
    vp::showLoser(g);
    shot("11-loser");
    vp::drawEvaluationBackdrop(g, 2);
    shotBeforeNext("12-correction-two-players");
    hl::key(" ");
    run([&] { vp::showCorrection(g); });
    ++g.statistics[0].games;
    ++g.statistics[1].games;
    vp::drawEvaluationBackdrop(g, 3);
    shotBeforeNext("13-statistics-two-players");
    hl::key(" ");
    run([&] { vp::showStatistics(g); });

    // A draw with everything right: the praise of the correction screen.
    answerOf(g, 0, {});
    answerOf(g, 1, {});
    vp::computeScores(g);
    vp::drawEvaluationBackdrop(g, 1);
    vp::showDraw(g);
    shot("14-draw");
    vp::drawEvaluationBackdrop(g, 2);
    shotBeforeNext("15-correction-all-right");
    hl::key(" ");
    run([&] { vp::showCorrection(g); });
    ++g.statistics[0].games;
    ++g.statistics[1].games;
}

void pictures(const vp::GameState& g) {
    for (int n = 1; n <= 14; ++n) {
        vp::drawEvaluationBackdrop(g, 1);
        vp::drawWinPicture(n);
        char name[40];
        std::snprintf(name, sizeof name, "16-win-picture-%02d", n);
        shot(name);
    }
    for (int n = 1; n <= 3; ++n) {
        vp::drawEvaluationBackdrop(g, 1);
        vp::drawLosePicture(n);
        char name[40];
        std::snprintf(name, sizeof name, "17-lose-picture-%d", n);
        shot(name);
    }
}

void onePlayerGame(vp::GameState& g) {
    g.playerCount = 1;
    vp::resetScoresAndStatistics(g);
    freshScreen();
    frameOfTheGame(g);
    newTasks(g);
    hl::click(30, 120);
    hl::typeText("12", 60);
    shotBeforeNext("18-field-one-player");
    hl::key("\x1b", 120);
    hl::click(530, 303);
    run([&] { vp::runCalculationField(g); });

    answerOf(g, 0, {2});
    vp::computeScores(g);
    vp::drawEvaluationBackdrop(g, 1);
    vp::showLoser(g);
    shot("19-one-player-loser");
    vp::drawEvaluationBackdrop(g, 2);
    shotBeforeNext("20-correction-one-player");
    hl::key(" ");
    run([&] { vp::showCorrection(g); });
    ++g.statistics[0].games;
    ++g.statistics[1].games;
    vp::drawEvaluationBackdrop(g, 3);
    shotBeforeNext("21-statistics-one-player");
    hl::key(" ");
    run([&] { vp::showStatistics(g); });

    answerOf(g, 0, {});
    vp::computeScores(g);
    vp::drawEvaluationBackdrop(g, 1);
    vp::showWinner(g);
    shot("22-one-player-winner");
}

void popups(vp::GameState& g) {
    g.playerCount = 2;
    freshScreen();
    frameOfTheGame(g);
    newTasks(g);
    // The field, then its pop-ups one after another: confirmation, setup
    // with a few changes, help and about box.
    hl::click(190, 303);  // " SETUP "
    shotBeforeNext("23-confirm-setup");
    hl::click(100, 138);  // JA
    run([&] { vp::runCalculationField(g); });

    hl::click(265, 199);  // melodies: only melody 1
    hl::click(508, 193);  // background up
    hl::extendedKey(platform::scan::kRight);
    hl::click(508, 260);  // lettering up
    hl::click(300, 134);  // player 1: +:
    shotBeforeNext("24-setup");
    hl::key("\r");
    run([&] { vp::runSetupScreen(g); });

    freshScreen();
    frameOfTheGame(g);
    newTasks(g);
    hl::click(300, 303);  // " SPIELER/MAXIMALZAHLEN "
    shotBeforeNext("25-confirm-players");
    hl::click(200, 138);  // NEIN
    hl::click(34, 303);   // "?"
    shotBeforeNext("26-help-field");
    hl::key(" ");
    hl::click(607, 303);  // "I"
    shotBeforeNext("27-about");
    hl::key(" ");
    hl::click(100, 303);  // " BEENDEN "
    shotBeforeNext("28-confirm-leave");
    hl::click(100, 138);  // JA
    run([&] { vp::runCalculationField(g); });

    platform::mouseHide();
    vp::showFarewell();
    shot("29-farewell");
}

// The real start-up in a folder without the game's files.
void missingFiles() {
    freshScreen();
    const std::filesystem::path here = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vp-tour-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    std::filesystem::current_path(tmpl);
    vp::GameState g;
    shotBeforeNext("30-missing-file");
    hl::key(" ");
    run([&] { vp::runProgram(g); });
    std::filesystem::current_path(here);
    std::filesystem::remove_all(tmpl);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tour FOLDER\n");
        return 2;
    }
    g_out = argv[1];
    std::filesystem::create_directories(g_out);
    g_out = std::filesystem::absolute(g_out);

    vp::GameState g = startState();
    titleAndDialogs(g);
    twoPlayerGame(g);
    results(g);
    pictures(g);
    onePlayerGame(g);
    popups(g);
    missingFiles();

    std::printf("tour: %d pictures in %s\n", g_written, g_out.c_str());
    return g_failed ? 1 : 0;
}
