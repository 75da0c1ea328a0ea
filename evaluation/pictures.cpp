// Placeholder until the screen is built.
#include "evaluation/pictures.h"

namespace vp {

void drawWinPicture(int) {}

void drawLosePicture(int) {}

void drawBalancePicture() {}

}  // namespace vp
