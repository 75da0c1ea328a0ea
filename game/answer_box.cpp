// Placeholder until the screen is built.
#include "game/answer_box.h"

namespace vp {

void enterAnswer(int, int, std::int16_t&, std::int16_t& cancelled) { cancelled = 1; }

void drawTaskLamp(int, int, int, int) {}

}  // namespace vp
