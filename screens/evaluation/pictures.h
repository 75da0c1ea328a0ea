// The pictures of the result screens.
#pragma once

namespace vp {

void drawWinPicture(int n);   // 1-14; any other number draws nothing
void drawLosePicture(int n);  // 1-3
void drawBalancePicture();

}  // namespace vp
