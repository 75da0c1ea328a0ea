// The pictures of the result screens, drawn over the tiled backdrop with the
// pointer already hidden by the caller.  Most are rows of shapes (see
// picture_tables.cpp); the star sky, the nested rectangles with their rings
// and the clock are loops and are drawn here.
#include "evaluation/pictures.h"

#include <cmath>

#include "evaluation/picture_tables.h"
#include "platform/platform.h"
#include "ui/bitmap_text.h"

namespace vp {

namespace {

using namespace platform;

// 300 stars; the colour runs 0, 1..15, 1..15, ... so only the first is
// black.  Each star takes two random numbers, x first.
void drawStarSky() {
    int colour = 0;
    for (int s = 1; s <= 300; ++s) {
        if (colour == 16) colour = 1;
        const double x = platform::random() * 640;
        const double y = platform::random() * 250 + 60;
        setPixel(roundHalfEven(x), roundHalfEven(y), colour);
        ++colour;
    }
}

// Fourteen nested rectangles, a white frame with a tiled inside and twelve
// rings, ring k in colour k.
void drawRingsPicture() {
    for (int k = 1; k <= 14; ++k) fillBox(40 + 10 * k, 100, 600 - 10 * k, 310, k);
    drawBox(190, 100, 450, 310, 15);
    floodFillTile(200, 150, Text(1, '\x01'), 15);
    for (int k = 1; k <= 12; ++k) {
        drawCircle(320, 205, 10 * k, 7);
        floodFill(325 - 10 * k, 205, k, 7);
    }
}

// A clock: a thick white rim, numbers 12, 3, 6 and 9, three hands and a hub.
void drawClockPicture() {
    for (int k = 1; k <= 4; ++k) drawCircle(320, 205, 150 - k, 15);
    floodFill(320, 205, 8, 15);
    drawText8x14Wide("12", 308, 102, 10, 0, 12);
    drawText8x14Wide("6", 315, 297, 10, 0, 12);
    drawText8x14Wide("9", 180, 199, 10, 0, 12);
    drawText8x14Wide("3", 446, 199, 10, 0, 12);
    fillBox(185, 204, 320, 206, 10);
    fillBox(319, 125, 321, 205, 11);
    drawLine(320, 205, 400, 280, 0);
    drawCircle(320, 205, 15, 9);
    floodFill(320, 205, 1, 9);
}

}  // namespace

void drawWinPicture(int n) {
    switch (n) {
    case 5:
        drawStarSky();
        break;
    case 10:
        drawRingsPicture();
        return;
    case 12:
        drawClockPicture();
        return;
    default:
        break;
    }
    pictures::drawRows(pictures::winRows(n));
}

void drawLosePicture(int n) { pictures::drawRows(pictures::loseRows(n)); }

void drawBalancePicture() { pictures::drawRows(pictures::balanceRows()); }

}  // namespace vp
