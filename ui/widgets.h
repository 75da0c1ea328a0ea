// Bevelled panels, the two kinds of button, the dialog and notice frames,
// the mouse poll that turns button states into single clicks, and the
// pop-up protocol that leaves the screen as it found it.  Screens draw with
// these and hit-test their own fixed rectangles; the kit keeps no widgets.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "state/game_state.h"
#include "ui/bitmap_text.h"

namespace vp {

// A rectangle (x, y, w, h) covers (x, y) to (x + w, y + h), both included.
// filled = 1 fills the inside; raised = 1 lights the top and left edges.
void drawPanel3D(int x, int y, int w, int h, int fillColour, int filled, int raised);

// A plate sized to the text with the text on it; x comes back as x + n*dx.
void drawLabelButton(const Text& text, TextCoord x, int y, int dx, int textColour, int fillColour, int raised);
// A plate in a sunken light-grey well; x comes back as x + 2 + n*dx.
void drawButton(const Text& text, TextCoord x, int y, int dx, int textColour, int fillColour, int raised);

// The looks of the dialogs' buttons.
constexpr int kButtonRest = 3;      // cyan, raised
constexpr int kHelpButtonRest = 2;  // green, raised
constexpr int kButtonPressed = 14;  // yellow, sunken
// A button at rest or pressed, with dx 10 and black text.
void drawButtonAtRest(const Text& text, int x, int y, int fillColour = kButtonRest);
void drawButtonPressed(const Text& text, int x, int y);
// The same on a screen that is shown: the pointer hidden while it draws.
void showButtonAtRest(const Text& text, int x, int y, int fillColour = kButtonRest);
void showButtonPressed(const Text& text, int x, int y);

void drawDialogFrame(int x, int y, int w, int h, int colour);
void drawNoticeFrame(int x, int y, int w, int h, int colour);

// One poll of the pointer.  The click code becomes 1 on a new left press
// (with a click tone), 2 on a new right press (with a short melody), 0 on
// the release; otherwise it keeps what the caller left in it.
void pollMouse(std::int16_t& x, std::int16_t& y, std::int16_t& clickCode);
// Shared by every screen: 1 from a reported press to its reported release.
extern std::int16_t mouseButtonLatch;
// Returns after a key (consumed) or a new left or right press.
void waitForKeyOrClick();

// A rectangle of screen pixels, both corners included, its corners in the
// order the drawing calls take them: the fixed hit rectangles of every
// screen.
struct Rect {
    int x1, y1, x2, y2;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A hit rectangle as a place the keyboard mode's pointer goes to, and what
// is said there (ui/spoken.h).
platform::Place placeOf(const Rect& r, std::string_view spoken);

// The pop-up protocol: the area under a pop-up is saved before it is drawn
// and put back, pixel for pixel, when it closes.
class PopupArea {
public:
    // Saves (x1, y1)-(x2, y2); the pointer must already be hidden.
    PopupArea(int x1, int y1, int x2, int y2);
    // Puts the area back as it was saved.
    void restore();
    // Hides the pointer, puts the area back, shows the pointer.
    void close();

private:
    int x_, y_;
    platform::SavedBlock block_;
};

}  // namespace vp
