// The four arithmetic tasks of each player's sheet.
#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace vp {

// New sheets for both players (player 2's too while one plays) from their
// operation sets, maximum numbers and the task mode.  Answers are untouched.
void generateTaskSheets(GameState& g);

void pickAddition(std::int16_t& a, std::int16_t& b, std::int16_t max);
void pickSubtraction(std::int16_t& a, std::int16_t& b, std::int16_t max);
void pickDivision(std::int16_t& a, std::int16_t& b, std::int16_t max);
void pickMultiplication(std::int16_t& a, std::int16_t& b, std::int16_t max);

// The operator ('+', '-', ':' or '*') of a player's task i (0-3) as the
// player's operation set deals it; 0 for a set the game does not know,
// which deals no tasks.
char taskOperator(const GameState& g, int player, int task);

// One task for `op` (+ - : *) drawn by the same rules as the game's sheets,
// from a generator of the game's kind whose state the caller keeps, so the
// game's own generator stays where it was: a practice sheet's fresh tasks.
// Its display text is the field's for `mode`.
Task drawTask(char op, std::int16_t max, const Text& mode, std::uint32_t& randomState);

// A task's result, result text and the text the field shows for `mode`,
// from its operands, by the rules of a dealt task; any other mode leaves
// the shown text as it was.
void completeTask(char op, const Text& mode, Task& t);

// Whether a task of `op` with these numbers lies in the range the game
// deals for the maximum `max`: both operands and the result from 0 to the
// maximum, and for ":" a divisor of 1 up to the division picker's limit
// and a dividend that passes the maximum by less than half the divisor,
// as the picker's rounding lets it.
bool withinDealtRange(char op, int first, int second, std::int16_t max);

// The number the player must supply in the current task mode: the result
// ("N"), the first ("L1") or the second operand ("L2"); false for any other
// mode, in which no answer is right.
bool expectedAnswer(const GameState& g, const Task& t, std::int16_t& expected);

}  // namespace vp
