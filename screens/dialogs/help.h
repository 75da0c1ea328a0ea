// The help pop-ups of the player dialogs and of the calculation field, and
// the about box.  Each opens in a dialog frame over the current screen,
// waits for a key (consumed) or a click, and puts the screen back exactly.
#pragma once

namespace vp {

void showHelpPlayerCount(int x, int y, int w, int h, int colour);
void showHelpNames(int x, int y, int w, int h, int colour);
void showHelpNumbers(int x, int y, int w, int h, int colour);
void showHelpInputBoxes(int x, int y, int w, int h, int colour);
void showAboutBox(int x, int y, int w, int h, int colour);

}  // namespace vp
