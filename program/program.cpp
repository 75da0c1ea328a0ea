#include "program/program.h"

#include <cstdio>

#include "history/record.h"
#include "platform/platform.h"
#include "program/data_folder.h"
#include "program/practice.h"
#include "screens/dialogs/player_setup.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/correction.h"
#include "screens/evaluation/melodies.h"
#include "screens/evaluation/results.h"
#include "screens/evaluation/statistics_screen.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "screens/setup/setup_screen.h"
#include "screens/title/title.h"
#include "state/files.h"
#include "ui/bitmap_text.h"
#include "ui/scenery.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

int stopWithFileError(const FileError& e) { return stopWithError(e.message); }

// Only a notice: after one second the start goes on regardless. Keys pressed meanwhile are thrown
// away.
void checkDisplay() {
    const DisplayFacts d = displayFacts();
    if (!displayUnsuitable(d.controllerPort, d.characterHeight)) return;
    clearScreen();
    printLine("Leider besitzen Sie eine CGA-, Hercules- oder eine andere");
    printLine("nicht ganz 100% kompatible Karten-Bildschirm-Kombinaton");
    printLine("Lauff\x84hig nur unter EGA/VGA-Farbgraphikkarten.");
    printLine("VIREZI-PLOXTER startet in 1 Sekunde einen Versuch...");
    pause(1);
    flushKeyboard();
}

// The desktop asks for practice rounds for the whole run, a page's panel
// from one game to the next.
bool practiceRoundsWanted(const GameState& g) { return g.practiceRounds || practiceRoundsAsked(); }

// While a practice round is on the field, the surroundings say so; the
// picture stays the game's.
void runField(GameState& g) {
    if (practiceRound(g)) setSubtitle(platform::Utf8("\u00DCbungsrunde"));
    runCalculationField(g);
    if (practiceRound(g)) setSubtitle({});
}

void clearSheetNumbers(GameState& g) {
    for (auto& sheet : g.sheets)
        for (Task& t : sheet) {
            t.firstOperand = 0;
            t.secondOperand = 0;
            t.answer = 0;
        }
}

}  // namespace

// The reason stays on the text screen until a key, a click or 15 seconds,
// so that a player who started the game from a desktop icon sees why it
// ended; it goes to stderr as well.
int stopWithError(const Text& message) {
    reportOnStderr(message);
    setTextMode();
    setTextColour(7, 0);
    printLine("VIREZI-PLOXTER kann nicht starten.");
    printLine("");
    printLine(message);
    printLine("");
    printLine("Weiter mit Taste...");
    say(spoken::errorScreen(message), true);
    setCloseExitCode(1);
    flushKeyboard();
    const float start = secondsSinceMidnight();
    for (;;) {
        if (secondsSince(start) >= 15) break;
        if (!readKey().empty()) break;
        if (mouseState().buttons != 0) break;
    }
    return 1;
}

void reportOnStderr(const Text& message) {
    // One line on a terminal; the screen's line breaks become blanks.
    Text line = message;
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "VIREZI-PLOXTER: %s\n", utf8Text(line).bytes().c_str());
}

// Port 948 is unsuitable at any height, port 980 only at heights other than 16 and 14: (980, 16)
// passes, (980, 8) does not. Other ports pass.
bool displayUnsuitable(int port, int height) { return port == 948 || (port == 980 && height != 16 && height != 14); }

void evaluateGame(GameState& g, history::PracticeFacts* practice) {
    computeScores(g);
    const std::vector<history::Row> rows = history::recordGame(g);
    if (practice) practice->add(rows);
    announceGame(g);
}

void dealTasks(GameState& g, history::PracticeFacts& practice) {
    generateTaskSheets(g);
    g.practiceSheets = {};
    if (practiceRoundsWanted(g)) history::dealPracticeRound(g, practice);
}

void announceGame(GameState& g) {
    const bool melodies = g.settings.melodiesOn == "an";
    const Outcome first = outcomeOf(g, 0);
    if (g.playerCount == 2 && first != Outcome::Draw) {
        drawEvaluationBackdrop(g, 1);
        showWinner(g);
        if (melodies) playWinMelody(g);
        else pause(2);
        drawEvaluationBackdrop(g, 1);
        showLoser(g);
        if (melodies) playLoseMelody(g);
        else pause(2);
        pause(1);
    } else if (g.playerCount == 2) {
        drawEvaluationBackdrop(g, 1);
        showDraw(g);
        if (melodies) playDrawTune();
        else pause(1);
        pause(2);
    } else {
        const bool won = first == Outcome::Won;
        drawEvaluationBackdrop(g, 1);
        if (won) showWinner(g);
        else showLoser(g);
        if (melodies) {
            if (won) playWinMelody(g);
            else playLoseMelody(g);
        } else {
            pause(1);
        }
        pause(1);
    }
    if (g.settings.correctionOn == "an") {
        drawEvaluationBackdrop(g, 2);
        showCorrection(g);
    }
    ++g.statistics[0].games;
    ++g.statistics[1].games;
    if (g.settings.statisticsOn == "an") {
        drawEvaluationBackdrop(g, 3);
        showStatistics(g);
    }
}

int runProgram(GameState& g) {
    HistoryPractice practice;
    return runProgram(g, practice);
}

int runProgram(GameState& g, history::PracticeFacts& practice) {
    // Not a step of the game's own: what a save killed midway left behind
    // goes before anything is read, and lines that waited for the history
    // come in.
    tidyDataFolder();
    seedRandom();
    if (auto e = loadFontFile(g)) return stopWithFileError(*e);
    queryAdapterFonts();
    flushKeyboard();
    checkDisplay();
    clearScreen();
    setGraphicsMode();
    if (auto e = loadSettings(g)) return stopWithFileError(*e);
    if (auto e = loadPlayerSetup(g)) return stopWithFileError(*e);
    // Read once, before the first game; each game's lines join it after.
    if (practiceRoundsWanted(g)) practice.start();
    mouseReset();
    mouseShow();
    showTitleScreen();
    drawVersionBanner();
    drawStarfield(300);
    drawStatusBar(g);
    runPlayerSetup(g);
    if (g.nextAction != next_action::kLeave) playMusic("MBt254l32o5gfedc");

    while (g.nextAction != next_action::kLeave) {
        // An append that went on behind the last game's screens has its
        // answer by now.
        history::sayTrouble(g, false);
        dealTasks(g, practice);
        runField(g);
        if (g.nextAction == next_action::kLeave) break;
        if (g.nextAction == next_action::kPlayerDialogs) runPlayerSetup(g);
        if (g.nextAction == next_action::kSetup) {
            runSetupScreen(g);
            showButtonAtRest(" SETUP ", 155, 300);  // the field's button, pressed since the confirmation
        }
        if (g.nextAction == next_action::kLeave) break;
        if (g.nextAction == next_action::kEvaluate) evaluateGame(g, &practice);
        flushKeyboard();
        clearSheetNumbers(g);
        g.nextAction = next_action::kEvaluate;
    }

    mouseHide();
    showFarewell();
    setTextMode();
    setTextColour(7, 0);
    history::sayTrouble(g, true);
    return 0;
}

}  // namespace vp
