// The setup screen, a pop-up that edits the nine settings.
#pragma once

#include "frame/state/game_state.h"

namespace vp {

// Returns after "Alles OK" or Enter with the screen restored and
// "PLOXTER.SET" rewritten.
void runSetupScreen(GameState& g);
void drawSetupLayout(const GameState& g);
void drawSetupField(const GameState& g, int k);  // k = 1-6 or 8
void drawSetupSelectors(const GameState& g);

}  // namespace vp
