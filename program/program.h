// Start-up, the main loop that runs one game after another, and the end.
#pragma once

#include "state/game_state.h"

namespace vp {

// The whole program on whatever machine is installed.  Returns the exit
// code: 0 after the farewell, non-zero if a file stopped it.
int runProgram(GameState& g);

// The evaluation of a finished game: scores, result screens with their
// melodies or pauses, correction, the games counters, statistics.  The
// main loop writes the game's history between the scores and the screens.
void evaluateGame(GameState& g);
// The evaluation after the scores: everything the players see and hear.
void announceGame(GameState& g);

// True when the display cannot show the game properly.
bool displayUnsuitable(int controllerPort, int characterHeight);

}  // namespace vp
