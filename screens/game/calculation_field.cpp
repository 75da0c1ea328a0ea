#include "screens/game/calculation_field.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/platform.h"
#include "screens/dialogs/confirmation.h"
#include "screens/dialogs/help.h"
#include "screens/game/answer_box.h"
#include "screens/game/task_generator.h"
#include "ui/backgrounds.h"
#include "ui/bitmap_text.h"
#include "ui/scenery.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

namespace {

using namespace field_button;

constexpr int kButtonY = 300;

// A click there plays the banner's tune.
constexpr Rect kAboveTheField{0, 0, 639, 57};

void drawAtRest(const FieldButton& b) { drawButtonAtRest(b.text, b.x, kButtonY, b.restFill); }
void showAtRest(const FieldButton& b) { showButtonAtRest(b.text, b.x, kButtonY, b.restFill); }
void showPressed(const FieldButton& b) { showButtonPressed(b.text, b.x, kButtonY); }

bool clicked(const FieldButton& b, int x, int y, int clickCode) { return clickCode == 1 && b.hit.contains(x, y); }

// The buttons in the order they are drawn, left to right, with what is
// said when the pointer reaches one.
struct SpokenButton {
    const FieldButton* button;
    const char* const& spoken;
};
const SpokenButton kButtons[] = {
    {&kHelp, spoken::kHelp},       {&kLeave, spoken::kLeave}, {&kSetup, spoken::kSetup},
    {&kPlayers, spoken::kPlayers}, {&kAllOk, spoken::kAllOk}, {&kAbout, spoken::kAbout},
};

// " BEENDEN " and " SPIELER/MAXIMALZAHLEN ": pressed while the question is
// open, at rest again after it (drawn with the pointer on show), and a yes
// sets where the main loop goes next.
void askToLeave(GameState& g, const FieldButton& b, int w, int h, int kind, std::int16_t next) {
    showPressed(b);
    askConfirmation(g, 30, 100, w, h, 12, kind);
    drawAtRest(b);
    if (g.confirmResult == 1) g.nextAction = next;
}

// Boxes are numbered 1-8: player 1's tasks 1-4, then player 2's.
int playerOf(int box) { return (box - 1) / 4; }
int taskOf(int box) { return (box - 1) % 4; }
int sheetX(int box) { return playerOf(box) == 0 ? 50 : 390; }
int rowOffset(int box) { return 50 * taskOf(box); }

// The box that opens by itself after an answer has been confirmed.
int nextBox(int box, bool twoPlayers) {
    constexpr int kTwo[9] = {0, 5, 6, 7, 8, 2, 3, 4, 0};
    constexpr int kOne[9] = {0, 2, 3, 4, 0, 0, 0, 0, 0};
    return twoPlayers ? kTwo[box] : kOne[box];
}

void drawSpacePicture() {
    drawPanel3D(300, 108, 290, 173, 0, 1, 0);
    scatterStars(80, 301, 109, 289, 171);
    drawText8x8Prop("PLOXTER", 415, 170, 10, 0, 8);
    drawText8x14Prop("PLOXTER", 401, 181, 15, 0, 7);
    drawText8x8TallProp("PLOXTER", 387, 200, 20, 0, 15);
    platform::drawCircle(470, 130, 3, 8);
    platform::drawCircle(500, 150, 7, 8);
    platform::drawLine(409, 146, 410, 146, 4);
    platform::drawLine(405, 147, 413, 147, 7);
    platform::drawLine(410, 147, 405, 150, 7);
    platform::drawLine(398, 150, 408, 150, 7);
    platform::drawLine(400, 151, 408, 151, 7);
}

void drawSheet(const GameState& g, int player) {
    for (int i = 0; i < 4; ++i) {
        const int box = 4 * player + i + 1;
        drawLettering(g, g.sheets[player][i].displayText, sheetX(box), 96 + rowOffset(box), 20, 0, 7);
        const AnswerBoxPlaces at = answerBoxPlaces(box);
        drawTaskLamp(at.lampX, at.lampY, 1, 1);
        drawPanel3D(at.panel.x1, at.panel.y1, at.panel.x2 - at.panel.x1, at.panel.y2 - at.panel.y1, 7, 1, 0);
    }
}

void drawField(const GameState& g, bool twoPlayers) {
    platform::flushKeyboard();
    platform::mouseHide();
    drawPanel3D(0, 63, 639, 263, 7, 1, 1);
    drawPanel3D(5, 67, 629, 255, 8, 1, 0);
    fillBackground(g, 100, 100, 7);
    // Exactly one player (the players file's count is brought to one or
    // two when it is read; any other count shows neither the picture nor
    // the second sheet).
    if (g.playerCount == 1) drawSpacePicture();
    drawEmbossedText(g.playerNames[0], 50, 73, 12);
    if (twoPlayers) drawEmbossedText(g.playerNames[1], 390, 73, 10);
    drawSheet(g, 0);
    if (twoPlayers) drawSheet(g, 1);
    for (const SpokenButton& b : kButtons) drawAtRest(*b.button);
    platform::mouseShow();
}

// The lamps row by row, as the boxes follow each other when answers are
// confirmed, then the buttons.
std::vector<platform::Place> fieldPlaces(const GameState& g, bool twoPlayers) {
    std::vector<platform::Place> places;
    for (int task = 0; task < 4; ++task)
        for (int player = 0; player < (twoPlayers ? 2 : 1); ++player)
            places.push_back(placeOf(answerBoxPlaces(4 * player + task + 1).lampHit, spoken::lamp(g, player, task)));
    for (const SpokenButton& b : kButtons) places.push_back(placeOf(b.button->hit, b.spoken));
    return places;
}

// Lights the box's own lamp and darkens the others (without their rings,
// which stay as they are), lets the player type, then darkens the lamp
// again together with its ring.  Returns the box the chain goes on to.
int openBox(GameState& g, int box, bool twoPlayers) {
    const float opened = platform::secondsSinceMidnight();
    platform::mouseHide();
    for (int other = 1; other <= (twoPlayers ? 8 : 4); ++other)
        drawTaskLamp(answerBoxPlaces(other).lampX, answerBoxPlaces(other).lampY, other == box ? 0 : 1, 0);
    const AnswerBoxPlaces at = answerBoxPlaces(box);
    platform::say(spoken::taskQuestion(g, playerOf(box), taskOf(box), taskOperator(g, playerOf(box), taskOf(box))),
                  true);
    std::int16_t cancelled = 0;
    enterAnswer(at.answerX, at.answerY, g.sheets[playerOf(box)][taskOf(box)].answer, cancelled,
                g.shownAnswers[box - 1]);
    g.openSeconds[playerOf(box)][taskOf(box)] += platform::secondsSince(opened);
    const int chain = cancelled ? 0 : nextBox(box, twoPlayers);
    drawTaskLamp(at.lampX, at.lampY, 1, 1);
    platform::mouseShow();
    // Escape, or the last box of the chain: back on the field.
    if (chain == 0) platform::sayWhereWeAre();
    return chain;
}

}  // namespace

void runCalculationField(GameState& g) {
    const bool twoPlayers = g.playerCount == 2;
    drawField(g, twoPlayers);
    const platform::Places places(fieldPlaces(g, twoPlayers), platform::Places::Kind::Screen, spoken::kField);
    platform::say(spoken::kField, true);
    if (practiceRound(g)) platform::say(spoken::kPracticeRound);

    // The text last drawn in each answer box, and how long each was open:
    // the boxes start empty and unopened.
    g.shownAnswers = {};
    g.openSeconds = {};
    bool done = false;
    g.nextAction = next_action::kEvaluate;
    int chain = 0;
    std::int16_t x = 0, y = 0, clickCode = 0;

    for (;;) {
        pollMouse(x, y, clickCode);
        platform::readKey();

        if (clickCode == 1 && kAboveTheField.contains(x, y)) {
            platform::playMusic("MBt60l22o0gfedcfgdeec");
            clickCode = 0;
        }
        if (clicked(kHelp, x, y, clickCode)) {
            showPressed(kHelp);
            showHelpInputBoxes(50, 60, 542, 217, 5);
            showAtRest(kHelp);
            clickCode = 0;
        }
        if (clicked(kAbout, x, y, clickCode)) {
            showPressed(kAbout);
            showAboutBox(50, 110, 545, 130, 2);
            showAtRest(kAbout);
            clickCode = 0;
        }
        if (clicked(kAllOk, x, y, clickCode)) {
            showPressed(kAllOk);
            clickCode = 0;
            done = true;
        }
        if (done) break;
        if (clicked(kLeave, x, y, clickCode)) {
            askToLeave(g, kLeave, 280, 60, confirm_kind::kLeave, next_action::kLeave);
            clickCode = 0;
        }
        if (g.nextAction == next_action::kLeave) break;
        if (clicked(kPlayers, x, y, clickCode)) {
            askToLeave(g, kPlayers, 540, 95, confirm_kind::kPlayers, next_action::kPlayerDialogs);
            clickCode = 0;
        }
        if (g.nextAction == next_action::kPlayerDialogs) break;
        if (clicked(kSetup, x, y, clickCode)) {
            showPressed(kSetup);
            askConfirmation(g, 30, 100, 540, 60, 12, confirm_kind::kSetup);
            // Confirmed, the button stays pressed while the setup screen is
            // open; the main loop puts it back afterwards.
            if (g.confirmResult == 1) g.nextAction = next_action::kSetup;
            else showAtRest(kSetup);
            clickCode = 0;
        }
        if (g.nextAction == next_action::kSetup) break;

        // A chain to a later box goes on in this pass, to an earlier one in
        // the next.
        for (int box = 1; box <= 8; ++box) {
            if (box > 4 && !twoPlayers) break;
            const bool onLamp = clickCode == 1 && answerBoxPlaces(box).lampHit.contains(x, y);
            if (chain != box && !onLamp) continue;
            chain = openBox(g, box, twoPlayers);
            clickCode = 0;
        }
        platform::flushKeyboard();
    }
}

AnswerBoxPlaces answerBoxPlaces(int box) {
    const int x = sheetX(box), d = rowOffset(box);
    return {.panel = {x, 110 + d, x + 200, 130 + d},
            .answerX = x + 5,
            .answerY = 114 + d,
            .lampX = x - 20,
            .lampY = 120 + d,
            .lampHit = {x - 26, 116 + d, x - 13, 126 + d}};
}

}  // namespace vp
