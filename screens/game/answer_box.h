// The answer box of one task and the task lamp beside it.
#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace vp {

// Typing into the box whose answer origin is (x, y) until Enter or a left
// click (cancelled = 0) or Escape or a right click (cancelled = 1); the
// typed value is stored in `answer` both ways.  `shownText` is what the box
// shows now (empty for a fresh box); it is erased first and comes back as
// the text left in the box.
void enterAnswer(int x, int y, std::int16_t& answer, std::int16_t& cancelled, Text& shownText);
// dark = 1 dark grey, otherwise red; ring = 1 first redraws the grey ring.
void drawTaskLamp(int x, int y, int dark, int ring);

}  // namespace vp
