// The running statistics of both players.
#pragma once

#include "state/game_state.h"

namespace vp {

void showStatistics(const GameState& g);
// The face without its mouth, centred at (500, c).
void drawStatisticsFace(int c);

}  // namespace vp
