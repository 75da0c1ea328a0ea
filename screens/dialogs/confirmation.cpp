#include "screens/dialogs/confirmation.h"

#include <cstdint>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

const char* const kLostTasks = "Damit gehen bereits beantwortete Aufgaben verloren !";
// The lines under the rule, each at its offset from the box's corner;
// "Namen" takes eight blanks so that the three colons line up.
struct Line {
    int dy;
    const char* text;
};
const Line kStatisticsLines[3] = {
    {61, "Wechsel der Namen        : Aktuelle Statistik wird auf 0 gesetzt."},
    {71, "Wechsel der Spieleranzahl: Aktuelle Statistik wird auf 0 gesetzt."},
    {81, "Wechsel der Maximalzahlen: Aktuelle Statistik wird belassen."},
};

const char* const kYes = " JA   ";
const char* const kNo = " NEIN ";

void drawQuestion(int x, int y, int w, int kind) {
    if (kind == confirm_kind::kLeave) {
        drawText8x14("PLOXTER wirklich beenden ?", x + 10, y + 10, 10, 0, 0);
    } else if (kind == confirm_kind::kSetup) {
        drawText8x14(kLostTasks, x + 10, y + 10, 10, 0, 0);
    } else if (kind == confirm_kind::kPlayers) {
        drawText8x14(kLostTasks, x + 10, y + 10, 10, 0, 0);
        drawLine(x + 10, y + 55, x + w - 10, y + 55, 8);
        // A 7-pixel step for 8-pixel glyphs: the three lines fit the box.
        for (const Line& line : kStatisticsLines) drawText8x8(line.text, x + 10, y + line.dy, 7, 0, 8);
    }
}

// Until " JA " or " NEIN " is clicked, into g.confirmResult.
void waitForAnswer(GameState& g, int x, int y) {
    std::int16_t px = 0, py = 0, clickCode = 0;
    for (;;) {
        pollMouse(px, py, clickCode);
        if (clickCode == 1 && kConfirmYesHit.contains(px, py)) {
            drawLabelButton(kYes, x + 50, y + 35, 10, 15, kButtonPressed, 0);
            g.confirmResult = 1;
        } else if (clickCode == 1 && kConfirmNoHit.contains(px, py)) {
            drawLabelButton(kNo, x + 160, y + 35, 10, 15, kButtonPressed, 0);
            g.confirmResult = -1;
        }
        // A press that hit nothing is forgotten at once: dragging it onto a
        // plate answers nothing.
        clickCode = 0;
        if (g.confirmResult != 0) break;
        // The box is answered with the mouse only; keys are thrown away.
        flushKeyboard();
    }
}

}  // namespace

void askConfirmation(GameState& g, int x, int y, int w, int h, int colour, int kind) {
    flushKeyboard();
    g.confirmResult = 0;
    mouseHide();
    PopupArea area(x, y, x + w, y + h);
    drawNoticeFrame(x, y, w, h, colour);
    drawQuestion(x, y, w, kind);
    drawPanel3D(x + 43, y + 30, 72, 17, 7, 1, 0);
    drawLabelButton(kYes, x + 50, y + 35, 10, 15, 4, 1);
    drawPanel3D(x + 153, y + 30, 72, 17, 7, 1, 0);
    drawLabelButton(kNo, x + 160, y + 35, 10, 15, 2, 1);
    mouseShow();
    {
        const Places places({placeOf(kConfirmYesHit, spoken::kYes), placeOf(kConfirmNoHit, spoken::kNo)},
                            Places::Kind::Popup);
        say(spoken::confirmation(kind), true);
        waitForAnswer(g, x, y);
        area.close();
    }
    // A yes goes on to what was asked, which says itself.
    if (g.confirmResult == -1) sayWhereWeAre();
}

}  // namespace vp
