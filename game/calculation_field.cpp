// Placeholder until the screen is built.
#include "game/calculation_field.h"

namespace vp {

void runCalculationField(GameState& g) { g.nextAction = next_action::kLeave; }

}  // namespace vp
