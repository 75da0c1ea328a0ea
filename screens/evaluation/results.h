// Scoring and the result screens: winner, loser, draw.
#pragma once

#include "state/game_state.h"

namespace vp {

void computeScores(GameState& g);
// How the game computeScores has just scored ended for a player (0 or 1):
// of two, the higher score wins and equal scores are a draw; alone, a
// child wins only with all four right.  The result screens announce it and
// the history keeps it.
enum class Outcome { Won, Lost, Draw };
Outcome outcomeOf(const GameState& g, int player);
// The verdict computeScores counts: the task's answer is the number its
// task mode asks for.
bool answeredRight(const GameState& g, const Task& t);
// A picture or melody number 1..count, drawn again while it equals the
// last one, so that the same one never comes twice in a row.
std::int16_t pickOtherThan(int count, std::int16_t last);
void showWinner(GameState& g);
void showLoser(GameState& g);
void showDraw(GameState& g);
// The announcement in three layers: highlight, shadow, the role colour.
void drawAnnouncement(const Text& text, int roleColour);

}  // namespace vp
