/*
 * Draws the bevelled plates, buttons and frames, turns the mouse's button states into single
 * clicks, and puts back the screen under a pop-up. The buttons and the dialog frame are built from
 * drawPanel3D. The draw functions leave the pointer as it is, so on a visible screen the caller
 * hides it or uses the show pair.
 */
#include "ui/widgets.h"

#include <string>

#include "ui/bitmap_text.h"

namespace vp {

using namespace platform;

// Being global, it keeps a press reported on one screen from counting again on the next while the
// button is still down.
std::int16_t mouseButtonLatch = 0;

void drawPanel3D(int x, int y, int w, int h, int fillColour, int filled, int raised) {
    if (filled == 1) fillBox(x, y, x + w, y + h, fillColour);
    // a colours the left and top edges, b the bottom and right; any raised value but 1 gives the
    // sunken look.
    const int a = raised == 1 ? 15 : 8;
    const int b = raised == 1 ? 8 : 15;
    // In this order the bottom-left and top-right corners end in colour b.
    drawLine(x, y, x, y + h, a);
    drawLine(x, y, x + w, y, a);
    drawLine(x, y + h, x + w, y + h, b);
    drawLine(x + w, y, x + w, y + h, b);
}

void drawLabelButton(const Text& text, TextCoord x, int y, int dx, int textColour, int fillColour, int raised) {
    const int n = static_cast<int>(text.size());
    drawPanel3D(x.value() - 3, y - 2, n * dx + 4, 11, fillColour, 1, raised);
    drawText8x8(text, x, y, dx, 0, textColour);
}

// The well shows as a two-pixel rim on all sides: with 4 characters, dx 10 and x 100 it spans 97
// to 145, the plate 99 to 143.
void drawButton(const Text& text, TextCoord x, int y, int dx, int textColour, int fillColour, int raised) {
    // The plate of a label button two pixels further right, in a well.
    drawPanel3D(x.value() - 3, y - 4, static_cast<int>(text.size()) * dx + 8, 15, 7, 1, 0);
    x.value() = static_cast<std::int16_t>(x.value() + 2);
    drawLabelButton(text, x, y, dx, textColour, fillColour, raised);
}

void drawButtonAtRest(const Text& text, int x, int y, int fillColour) { drawButton(text, x, y, 10, 0, fillColour, 1); }

void drawButtonPressed(const Text& text, int x, int y) { drawButton(text, x, y, 10, 0, kButtonPressed, 0); }

void showButtonAtRest(const Text& text, int x, int y, int fillColour) {
    mouseHide();
    drawButtonAtRest(text, x, y, fillColour);
    mouseShow();
}

void showButtonPressed(const Text& text, int x, int y) {
    mouseHide();
    drawButtonPressed(text, x, y);
    mouseShow();
}

void drawDialogFrame(int x, int y, int w, int h, int colour) {
    drawPanel3D(x, y, w, h, colour, 1, 1);
    drawPanel3D(x + 5, y + 5, w - 10, h - 10, colour, 1, 0);
    // The shadow reaches 4 pixels past the right edge and 2 past the bottom, so an area saved for
    // this frame must include them.
    fillBox(x + 5, y + h, x + w + 4, y + h + 2, 8);
    fillBox(x + w, y + 5, x + w + 4, y + h + 2, 8);
}

void drawNoticeFrame(int x, int y, int w, int h, int colour) {
    fillBox(x, y, x + w, y + h, colour);
    drawLine(x, y, x, y + h, 15);
    drawLine(x, y, x + w, y, 15);
    drawLine(x, y + h, x + w, y + h, 8);
    drawLine(x + w, y, x + w, y + h, 8);
    drawLine(x + 2, y + 2, x + 2, y + h - 2, 8);
    drawLine(x + 2, y + 2, x + w - 2, y + 2, 8);
    drawLine(x + 2, y + h - 2, x + w - 2, y + h - 2, 15);
    drawLine(x + w - 2, y + 2, x + w - 2, y + h - 2, 15);
}

void pollMouse(std::int16_t& x, std::int16_t& y, std::int16_t& clickCode) {
    const MouseState m = mouseState();
    x = static_cast<std::int16_t>(m.x);
    y = static_cast<std::int16_t>(m.y);
    // Both buttons together (3) match no branch, and a second button pressed while the latch is
    // set is not reported.
    if (m.buttons == 1 && mouseButtonLatch == 0) {
        mouseButtonLatch = 1;
        clickCode = 1;
        playTone(50, 0.03);
    } else if (m.buttons == 2 && mouseButtonLatch == 0) {
        mouseButtonLatch = 1;
        clickCode = 2;
        playMusic("t254 l64 o3 c o4 a");
    } else if (m.buttons == 0 && mouseButtonLatch == 1) {
        mouseButtonLatch = 0;
        clickCode = 0;
    }
}

void waitForKeyOrClick() {
    // An impatient child's press held through the melodies before it does
    // not end this wait.
    dropHeldPress();
    // clickCode must start at 0, as pollMouse leaves it alone when nothing changes.
    std::int16_t clickCode = 0, x = 0, y = 0;
    for (;;) {
        Text key = readKey();
        pollMouse(x, y, clickCode);
        if (!key.empty() || clickCode == 1 || clickCode == 2) return;
    }
}

platform::Place placeOf(const Rect& r, std::string_view spoken) {
    return {r.x1, r.y1, r.x2, r.y2, std::string(spoken)};
}

PopupArea::PopupArea(int x1, int y1, int x2, int y2) : x_(x1), y_(y1), block_(saveBlock(x1, y1, x2, y2)) {}

void PopupArea::restore() {
    restoreBlock(x_, y_, block_);
    // The saved pixels are given up here, so one PopupArea restores once.
    block_ = {};
}

void PopupArea::close() {
    mouseHide();
    restore();
    mouseShow();
}

}  // namespace vp
