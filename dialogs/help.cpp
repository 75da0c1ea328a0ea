// Placeholder until the screen is built.
#include "dialogs/help.h"

namespace vp {

void showHelpPlayerCount(int, int, int, int, int) {}

void showHelpNames(int, int, int, int, int) {}

void showHelpNumbers(int, int, int, int, int) {}

void showHelpInputBoxes(int, int, int, int, int) {}

void showAboutBox(int, int, int, int, int) {}

}  // namespace vp
