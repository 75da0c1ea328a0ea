// The setup screen, a pop-up that edits the nine settings.
#pragma once

#include "state/game_state.h"

namespace vp {

// Returns after "Alles OK" or Enter with the screen restored and
// "PLOXTER.SET" rewritten.
void runSetupScreen(GameState& g);

}  // namespace vp
