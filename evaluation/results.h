// Scoring and the result screens: winner, loser, draw.
#pragma once

#include <cstdint>

#include "frame/game_state.h"

namespace vp {

void computeScores(GameState& g);
// kind 1 result screens, 2 correction, 3 statistics.
void drawEvaluationBackdrop(const GameState& g, int kind);
void showWinner(GameState& g);
void showLoser(GameState& g);
void showDraw(GameState& g);
// The announcement in three layers: highlight, shadow, the role colour.
void drawAnnouncement(const Text& text, int roleColour);

// The number a task's answer is checked against in the current task mode;
// false for a mode that is none of "N", "L1", "L2" (no answer is right).
// Shared by the scoring and the correction so that both judge alike.
bool expectedAnswerForMode(const GameState& g, const Task& t, std::int16_t& expected);

}  // namespace vp
