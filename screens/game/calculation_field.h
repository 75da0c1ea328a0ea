// The screen on which a game is played ("Rechenfeld").
#pragma once

#include "state/game_state.h"

namespace vp {

// Shows the sheets, collects the answers and leaves `nextAction` 0 after
// " Alles OK ", or 1, 2, 3 after a confirmed " BEENDEN ", " SPIELER/MAXIMAL-
// ZAHLEN " or " SETUP ".
void runCalculationField(GameState& g);

}  // namespace vp
