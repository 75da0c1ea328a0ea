// Placeholder until the screen is built.
#include "game/task_generator.h"

namespace vp {

// Nothing is written here or by the pick functions below, so their arguments keep the values the
// caller gave them, and expectedAnswer always reports false.
void generateTaskSheets(GameState&) {}

void pickAddition(std::int16_t&, std::int16_t&, std::int16_t) {}

void pickSubtraction(std::int16_t&, std::int16_t&, std::int16_t) {}

void pickDivision(std::int16_t&, std::int16_t&, std::int16_t) {}

void pickMultiplication(std::int16_t&, std::int16_t&, std::int16_t) {}

bool expectedAnswer(const GameState&, const Task&, std::int16_t&) { return false; }

}  // namespace vp
