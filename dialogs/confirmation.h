// The one yes/no question of the program.
#pragma once

#include "frame/game_state.h"

namespace vp {

namespace confirm_kind {
constexpr int kLeave = 1;
constexpr int kSetup = 2;
constexpr int kPlayers = 3;
}  // namespace confirm_kind

// Answered by mouse only; writes 1 (JA) or -1 (NEIN) into g.confirmResult.
void askConfirmation(GameState& g, int x, int y, int w, int h, int colour, int kind);

}  // namespace vp
