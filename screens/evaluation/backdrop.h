// What the evaluation screens are drawn on: the bevelled panel with its
// tile, and the head and the player bars of the correction and the
// statistics.
#pragma once

#include "state/game_state.h"

namespace vp {

// kind 1 result screens, 2 correction, 3 statistics.
void drawEvaluationBackdrop(const GameState& g, int kind);
// The head of the correction and statistics screens: the title on a raised
// magenta plate over a double grey rule.
void drawEvaluationTitle(const Text& title);
// A player's bar across the panel at y: the name, padded to 61 characters
// so the plate spans the whole width, on the player's colour.
void drawPlayerBar(const GameState& g, int player, int y);

}  // namespace vp
