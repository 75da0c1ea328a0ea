// The player-setup sequence: the player dialogs in turn, each drawn over
// the one before.
#pragma once

#include "state/game_state.h"

namespace vp {

// The dialogs in turn, then "PLOXTER.MAX" unless the players left.
void runPlayerSetup(GameState& g);

}  // namespace vp
