// The controls inside the setup screen: the option buttons of the seven
// fields that pick one of a few values, the arrows of the background and
// the lettering style, and the preview box that shows both.
//
// Field k edits line k of "PLOXTER.SET": 1 operations of player 1,
// 2 melody choice, 3 melodies on, 4 correction on, 5 statistics on,
// 6 operations of player 2, 7 background, 8 task mode, 9 lettering.
#pragma once

#include <span>

#include "frame/state/game_state.h"
#include "ui/widgets.h"

namespace vp {

struct SetupOption {
    const char* text;   // on the button
    const char* value;  // what a click stores
    int x, y;           // text position handed to drawButton
    Rect hit;
};

// Which of a field's buttons is drawn chosen.
enum class ChosenRule {
    // The one whose value equals the setting, drawn again over the row of
    // not-chosen buttons; none if the setting holds no listed value.
    Exact,
    // Two buttons: the first if the setting equals its value, else the
    // second.
    FirstElseSecond,
    // The one whose value equals the setting; a setting that holds none of
    // the values leaves the whole field undrawn.
    ExactOrNothing,
};

struct SetupField {
    int k;
    Text Settings::*setting;
    ChosenRule rule;
    std::span<const SetupOption> options;
};

// The fields with option buttons, 1-6 and 8; null for any other k.
const SetupField* setupField(int k);

// The arrows around the background number and the lettering number.
constexpr Rect kBackgroundDown{416, 189, 423, 198};
constexpr Rect kBackgroundUp{504, 189, 511, 198};
constexpr Rect kLetteringDown{416, 256, 423, 265};
constexpr Rect kLetteringUp{504, 256, 511, 265};

// The preview line: a club, then the four signs and a digit.
extern const char* const kPreviewText;

// Runs the option action of every button whose hit rectangle holds the
// pointer (there is at most one), in the screen's order: fields 1 and 6
// row by row, player 1 before player 2, then fields 2, 3, 4, 5 and 8.
// The caller has checked that a new left press happened.
void runSetupOptionClicks(GameState& g, int x, int y);

// Sets the field's setting to the option's value, even if it already holds
// it, and redraws the field.
void chooseSetupOption(GameState& g, const SetupField& field, const SetupOption& option);

// One arrow step (-1 or +1).  The background wraps 30 <-> 0 and the
// lettering 4 <-> 1; a value outside the range moves by one and wraps only
// on reaching -1 or 31 (0 or 5).  Number and preview are redrawn.
void stepBackground(GameState& g, int step);
void stepLettering(GameState& g, int step);

}  // namespace vp
