// Placeholder until the screen is built.
#include "dialogs/player_dialogs.h"

namespace vp {

void runPlayerCountDialog(GameState&, int, int, int, int, int) {}

void runNameEntry(GameState&, int, int, int, int, int, Text&, int) {}

void runMaxNumberEntry(GameState&, int, int, int, int, int, std::int16_t&, int) {}

void runPlayerSetup(GameState&) {}

}  // namespace vp
