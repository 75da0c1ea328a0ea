// The correction of the wrongly answered tasks.
#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace vp {

void showCorrection(const GameState& g);
void drawCorrectionRow(const GameState& g, const Text& displayText, int firstOperand, int secondOperand, int answer,
                       int result, int y);

}  // namespace vp
