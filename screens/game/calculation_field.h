// The screen on which a game is played ("Rechenfeld").
#pragma once

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp {

// Where box 1-8 lies (player 1's tasks 1-4, then player 2's).
struct AnswerBoxPlaces {
    Rect panel;            // the sunken box
    int answerX, answerY;  // where the typed answer is written
    int lampX, lampY;      // the task lamp's centre
    Rect lampHit;
};
AnswerBoxPlaces answerBoxPlaces(int box);

// A button along the foot of the field: its text, drawn at (x, 300), its
// fill at rest, and its hit rectangle.
struct FieldButton {
    const char* text;
    int x;
    int restFill;
    Rect hit;
};
namespace field_button {
constexpr FieldButton kHelp{"?", 27, 2, {29, 299, 40, 308}};
constexpr FieldButton kLeave{" BEENDEN ", 52, 3, {53, 299, 144, 308}};
constexpr FieldButton kSetup{" SETUP ", 155, 3, {156, 299, 227, 308}};
constexpr FieldButton kPlayers{" SPIELER/MAXIMALZAHLEN ", 240, 3, {241, 299, 472, 308}};
constexpr FieldButton kAllOk{" Alles OK ", 485, 4, {486, 299, 587, 308}};
constexpr FieldButton kAbout{"I", 600, 6, {602, 299, 613, 308}};
}  // namespace field_button

// Shows the sheets, collects the answers and leaves `nextAction` 0 after
// " Alles OK ", or 1, 2, 3 after a confirmed " BEENDEN ", " SPIELER/MAXIMAL-
// ZAHLEN " or " SETUP ".
void runCalculationField(GameState& g);

}  // namespace vp
