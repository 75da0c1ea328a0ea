// Placeholder until the screen is built.
#include "evaluation/statistics_screen.h"

namespace vp {

void showStatistics(const GameState&) {}

void drawStatisticsFace(int) {}

}  // namespace vp
