// The list of the wrongly answered tasks of the game just played, each as
// the player completed it and as it is right; praise for a clean sheet.
#include "screens/evaluation/correction.h"

#include "platform/platform.h"
#include "screens/evaluation/backdrop.h"
#include "screens/game/task_generator.h"
#include "screens/title/title.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

// The task text with `number` written into the place the player filled.
Text completedTask(const Text& mode, const Text& t, int number) {
    const Text digits = numberText(number);
    if (mode == "N") return t + "=" + digits;
    if (mode == "L1") return digits + (t.empty() ? Text() : t.substr(1));
    if (mode == "L2") {
        const size_t gap = t.find('\x06');
        // Without a gap mark the number goes in front of the whole text.
        if (gap == Text::npos) return digits + t;
        return t.substr(0, gap) + digits + t.substr(gap + 1);
    }
    return {};
}

// A wrong task said as typed and as it is right, each complete.
void sayCorrectionLine(const GameState& g, const Task& t, char op) {
    const Text& mode = g.settings.taskMode;
    const int a = mode == "L1" ? t.answer : t.firstOperand;
    const int b = mode == "L2" ? t.answer : t.secondOperand;
    const int result = mode == "N" ? t.answer : t.result;
    say(spoken::correctionLine(a, b, result, t.firstOperand, t.secondOperand, t.result, op));
}

void listWrongTasks(const GameState& g, int player, int firstRow) {
    int rowY = firstRow;
    for (int i = 0; i < 4; ++i) {
        const Task& t = g.sheets[player][i];
        std::int16_t expected = 0;
        if (!expectedAnswer(g, t, expected) || t.answer == expected) continue;
        drawCorrectionRow(g, t.displayText, t.firstOperand, t.secondOperand, t.answer, t.result, rowY);
        sayCorrectionLine(g, t, taskOperator(g, player, i));
        rowY += 15;
    }
}

}  // namespace

void drawCorrectionRow(const GameState& g, const Text& displayText, int firstOperand, int secondOperand, int answer,
                       int result, int y) {
    const Text& mode = g.settings.taskMode;
    drawText8x8(completedTask(mode, displayText, answer), 27, y, 10, 0, 15);
    int right = result;
    if (mode == "L1") right = firstOperand;
    else if (mode == "L2") right = secondOperand;
    drawText8x8(completedTask(mode, displayText, right), 297, y, 10, 0, 15);
}

void showCorrection(const GameState& g) {
    openEvaluationPage(" KORREKTUR DER FEHLERHAFTEN AUFGABEN ");
    const int players = g.playerCount == 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        const int top = kPlayerBlockTop[p];
        drawPlayerBar(g, p, top);
        drawText8x8("EINGABE", 27, top + 15, 10, 0, 14);
        drawText8x8("RICHTIG", 297, top + 15, 10, 0, 14);
    }
    for (int p = 0; p < players; ++p)
        if (g.score[p] == 4) drawBigLettering("ALLES RICHTIG", 40, kPlayerBlockTop[p] + 45, 25, 0, 15, 7, 0);
    if (players == 2 && g.score[0] == 4 && g.score[1] == 4) {
        drawBigLettering("SUPER", 400, 225, 30, 25, 11, 7, 0);
        drawBigLettering("NOTE1", 440, 255, 30, 25, 12, 7, 0);
    }
    say(spoken::kCorrection, true);
    if (players == 2 && g.score[0] == 4 && g.score[1] == 4) say(spoken::kSuperGrade);
    for (int p = 0; p < players; ++p) {
        say(spoken::correctionPlayer(g.playerNames[p], g.score[p] == 4));
        if (g.score[p] != 4) listWrongTasks(g, p, kPlayerBlockTop[p] + 30);
    }
    say(spoken::kPressAKey);
    closeEvaluationPage("Weiter mit Tastendruck...", 380);
}

}  // namespace vp
