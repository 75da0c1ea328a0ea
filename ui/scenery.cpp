/*
 * Paints what frames the screens: a bar with names and maximum numbers, random coloured points,
 * and the closing screen, which also plays and speaks its farewell.
 */
#include "ui/scenery.h"

#include <cmath>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

void drawPlayerEntry(const Text& label, const Text& name, int maxNumber, int x, int nameColour) {
    const Text nameText = label + name;
    const Text number = numberText(maxNumber);
    // The dark copies must come first, because the coloured text is painted over them and leaves
    // them showing one pixel down and right.
    drawText8x8Prop(nameText, x + 1, 337, 15, 0, 8);
    drawText8x8Prop(number, x + 171, 337, 15, 0, 8);
    drawText8x8Prop(nameText, x, 336, 15, 0, nameColour);
    drawText8x8Prop(number, x + 170, 336, 15, 0, 14);
}

}  // namespace

void drawStatusBar(const GameState& g) {
    mouseHide();
    drawPanel3D(0, 331, 639, 18, 7, 1, 1);
    drawPanel3D(3, 333, 633, 14, 7, 1, 0);
    drawPlayerEntry("1:", g.playerNames[0], g.maxNumbers[0], 40, 12);
    if (g.playerCount == 2) drawPlayerEntry("2:", g.playerNames[1], g.maxNumbers[1], 350, 10);
    mouseShow();
}

void scatterStars(int n, int x, int y, int w, int h) {
    int c = 0;
    for (int k = 1; k <= n; ++k) {
        if (c == 16) c = 1;
        const double sx = x + w * platform::random();
        const double sy = y + h * platform::random();
        setPixel(roundHalfEven(sx), roundHalfEven(sy), c);
        ++c;
    }
}

void drawStarfield(int n) { scatterStars(n, 0, 60, 640, 269); }

void showFarewell() {
    clearScreen();
    int c = 0;
    for (int v = 1; v <= 319; v += 2) {
        if (c == 16) c = 1;
        // One random pair gives four points around the centre (320, 175), mirrored in x and
        // shifted up by v in y. With v = 101 and both random numbers 0.5, x is 370 and y is 226,
        // so the others use 270 and 125.
        const int x = roundHalfEven(320 + v * platform::random());
        const int y = roundHalfEven(175 + v * platform::random());
        setPixel(x, y, c);
        setPixel(x, y - v, c);
        setPixel(640 - x, y, c);
        setPixel(640 - x, y - v, c);
        ++c;
    }
    playMusic("MBt254l64o5cfe");
    drawBox(150, 160, 488, 183, 11);
    // The A starts at 160 + 9 * 13 = 277, so a new start or step must move both circles too.
    drawText8x8Tall("BIS ZUM NACHSTEN SPIEL...", 160, 165, 13, 0, 14);
    // The two dots that make the first A of NACHSTEN an umlaut.
    drawCircle(275, 165, 1, 14);
    drawCircle(285, 165, 1, 14);
    say(spoken::kFarewell, true);
    pause(1);
}

}  // namespace vp
