// Placeholder until the screen is built.
#include "dialogs/confirmation.h"

namespace vp {

void askConfirmation(GameState& g, int, int, int, int, int, int) { g.confirmResult = 1; }

}  // namespace vp
