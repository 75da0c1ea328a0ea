// The setup screen, a pop-up that edits the nine settings.
#pragma once

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp {

// Returns after "Alles OK" or Enter with the screen restored and
// "PLOXTER.SET" rewritten.
void runSetupScreen(GameState& g);
// The hit rectangle of its " Alles OK ".
constexpr Rect kSetupOkHit{415, 279, 517, 288};

}  // namespace vp
