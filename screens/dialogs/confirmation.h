// The one yes/no question of the program: a light-red box over the current
// screen with " JA   " and " NEIN ", answered with the mouse only.
#pragma once

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp {

namespace confirm_kind {
constexpr int kLeave = 1;    // "PLOXTER wirklich beenden ?"
constexpr int kSetup = 2;    // an unfinished game is lost for the setup
constexpr int kPlayers = 3;  // ... and for new players, with the statistics rules
}  // namespace confirm_kind

// Writes 1 (JA) or -1 (NEIN) into g.confirmResult and returns with the
// screen under the box put back.  Every caller opens it at (30, 100) in
// colour 12; the plates' hit rectangles are fixed to that place.  Another
// kind shows the box and the buttons without text.
void askConfirmation(GameState& g, int x, int y, int w, int h, int colour, int kind);
// The plates' hit rectangles, fixed to that place.
constexpr Rect kConfirmYesHit{79, 134, 140, 143}, kConfirmNoHit{189, 134, 250, 143};

}  // namespace vp
