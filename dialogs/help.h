// The help pop-ups and the about box.
#pragma once

namespace vp {

void showHelpPlayerCount(int x, int y, int w, int h, int colour);
void showHelpNames(int x, int y, int w, int h, int colour);
void showHelpNumbers(int x, int y, int w, int h, int colour);
void showHelpInputBoxes(int x, int y, int w, int h, int colour);
void showAboutBox(int x, int y, int w, int h, int colour);

}  // namespace vp
