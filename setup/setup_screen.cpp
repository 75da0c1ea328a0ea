// Placeholder until the screen is built.
#include "setup/setup_screen.h"

namespace vp {

void runSetupScreen(GameState&) {}

void drawSetupLayout(const GameState&) {}

void drawSetupField(const GameState&, int) {}

void drawSetupSelectors(const GameState&) {}

}  // namespace vp
