// The player dialogs: player count, first names, maximum numbers, and the
// sequence that runs them.
#pragma once

#include <cstdint>

#include "frame/game_state.h"

namespace vp {

void runPlayerCountDialog(GameState& g, int x, int y, int w, int h, int colour);
void runNameEntry(GameState& g, int x, int y, int w, int h, int colour, Text& name, int player);
void runMaxNumberEntry(GameState& g, int x, int y, int w, int h, int colour, std::int16_t& maximumNumber,
                       int player);
// The dialogs in turn, then "PLOXTER.MAX" unless the players left.
void runPlayerSetup(GameState& g);

}  // namespace vp
