// Placeholder until the screen is built.
#include "evaluation/melodies.h"

namespace vp {

void playWinMelody(GameState&) {}

void playLoseMelody(GameState&) {}

void playDrawTune() {}

}  // namespace vp
