// Placeholder until the screen is built.
#include "title/title.h"

namespace vp {

void showTitleScreen() {}

void drawVersionBanner() {}

void drawBigLettering(const Text&, std::int16_t&, std::int16_t&, int, int, int, int, int) {}

void drawBigLettering(const Text&, int, int, int, int, int, int, int) {}

}  // namespace vp
