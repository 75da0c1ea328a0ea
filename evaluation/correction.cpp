// Placeholder until the screen is built.
#include "evaluation/correction.h"

namespace vp {

void showCorrection(const GameState&) {}

void drawCorrectionRow(const GameState&, const Text&, int, int, int, int, int) {}

}  // namespace vp
