// What the evaluation screens are drawn on: the bevelled panel with its
// tile, and the page that the correction and the statistics share.
#pragma once

#include "state/game_state.h"

namespace vp {

// kind 1 result screens, 2 correction, 3 statistics.
void drawEvaluationBackdrop(const GameState& g, int kind);
// The correction and the statistics are one kind of page: a title, a
// block for each player under the player's bar, and a prompt at the foot.
// The blocks' tops, player 1's first:
constexpr int kPlayerBlockTop[2] = {100, 200};
// Opens the page: the keys typed meanwhile dropped, the pointer hidden, the
// title on a raised magenta plate over a double grey rule.
void openEvaluationPage(const Text& title);
// A player's bar across the panel at y: the name, padded to 61 characters
// so the plate spans the whole width, on the player's colour.
void drawPlayerBar(const GameState& g, int player, int y);
// Closes the page: the prompt in grey at (x, 313), the pointer shown, and
// then a key or a click.
void closeEvaluationPage(const Text& prompt, int x);

}  // namespace vp
