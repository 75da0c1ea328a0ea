// Placeholder until the screen is built.
#include "evaluation/results.h"

namespace vp {

void computeScores(GameState&) {}

void drawEvaluationBackdrop(const GameState&, int) {}

void showWinner(GameState&) {}

void showLoser(GameState&) {}

void showDraw(GameState&) {}

void drawAnnouncement(const Text&, int) {}

}  // namespace vp
