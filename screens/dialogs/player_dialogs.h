// The player dialogs: player count, first names, maximum numbers (the
// sequence that runs them is player_setup.h).  Each dialog is drawn over the one before and
// never erased, so the finished ones stay behind the current one.  The hit
// rectangles are fixed to the places the sequence opens them at.
#pragma once

#include <cstdint>

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp {

// Returns after OK, or after a confirmed leave (nextAction 1).  A changed
// player count clears both players' scores and statistics.
void runPlayerCountDialog(GameState& g, int x, int y, int w, int h, int colour);
// The hit rectangles of " 1 " and " 2 ", fixed to the dialog at (100, 150).
constexpr Rect kPlayerCountOneHit{115, 179, 147, 188}, kPlayerCountTwoHit{492, 179, 525, 188};
// Letters A-Z and a-z, up to 8 of them.  Returns after a non-empty name
// was accepted or a leave confirmed; any change of the name, letter case
// included, clears both players' scores and statistics.
void runNameEntry(GameState& g, int x, int y, int w, int h, int colour, Text& name, int player);
// Digits, up to 5 of them and up to 10000.  The statistics stay.
void runMaxNumberEntry(GameState& g, int x, int y, int w, int h, int colour, std::int16_t& maximumNumber, int player);

}  // namespace vp
