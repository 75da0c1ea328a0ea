// Start-up, the main loop that runs one game after another, and the end.
#pragma once

#include "history/practice.h"
#include "state/game_state.h"

namespace vp {

// The whole program on whatever machine is installed.  Returns the exit
// code: 0 after the farewell, non-zero if a file stopped it.  Its practice
// rounds take their facts from `practice`; without it, from a book of the
// program's own.
int runProgram(GameState& g, history::PracticeFacts& practice);
int runProgram(GameState& g);

// The main loop's evaluation of a finished game: the scores, the game's
// lines handed to the history (unless it is switched off) and added to the
// practice rounds' facts, then the result screens with their melodies or
// pauses, correction, the games counters, statistics.
void evaluateGame(GameState& g, history::PracticeFacts* practice = nullptr);

// The main loop's dealing of a game's tasks: the pickers' sheets, and, when
// practice rounds are asked for, each child's missed facts in their slots.
void dealTasks(GameState& g, history::PracticeFacts& practice);
// The evaluation after the scores: everything the players see and hear.
void announceGame(GameState& g);

// The program cannot start: the game's own error screen with `message`
// (German, code page 437, lines split by '\n'), also on stderr.  Returns
// the exit code, 1.
int stopWithError(const Text& message);
void reportOnStderr(const Text& message);

// True when the display cannot show the game properly.
bool displayUnsuitable(int controllerPort, int characterHeight);

}  // namespace vp
