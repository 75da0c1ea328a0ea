// The controls inside the setup screen: the option buttons of the seven
// fields that pick one of a few values, the arrows of the background and
// the lettering style, and the preview box that shows both.
//
// Field k edits line k of "PLOXTER.SET": 1 operations of player 1,
// 2 melody choice, 3 melodies on, 4 correction on, 5 statistics on,
// 6 operations of player 2, 7 background, 8 task mode, 9 lettering.
#pragma once

#include <vector>

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp {

// Draws field k = 1-6 or 8 with its chosen button.
void drawSetupField(const GameState& g, int k);
// The background and lettering controls with the preview box (fields 7
// and 9).
void drawSetupSelectors(const GameState& g);

// Runs the option action of every button whose hit rectangle holds the
// pointer (there is at most one), in the screen's order: fields 1 and 6
// row by row, player 1 before player 2, then fields 2, 3, 4, 5 and 8.  An
// action sets the field's setting to the option's value, even if it
// already holds it, and redraws the field.  The caller has checked that a
// new left press happened.  Returns the field acted on, 0 if none.
int runSetupOptionClicks(GameState& g, int x, int y);

// The option buttons and the arrows as places, a field's group after the
// other's as a reader takes them: player 1's operations, player 2's, the
// general fields, the background's arrows and the lettering's.
std::vector<platform::Place> setupPlaces(const GameState& g);

// The arrows around the background number and the lettering number.
constexpr Rect kBackgroundDown{416, 189, 423, 198};
constexpr Rect kBackgroundUp{504, 189, 511, 198};
constexpr Rect kLetteringDown{416, 256, 423, 265};
constexpr Rect kLetteringUp{504, 256, 511, 265};

// One arrow step (-1 or +1).  The background wraps 30 <-> 0 and the
// lettering 4 <-> 1; a value outside the range moves by one and wraps only
// on reaching -1 or 31 (0 or 5).  Number and preview are redrawn.
void stepBackground(GameState& g, int step);
void stepLettering(GameState& g, int step);

}  // namespace vp
