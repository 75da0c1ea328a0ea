/*
 * Draws the help pop-ups and the about box over whatever screen is showing, mostly from fixed
 * tables of lines. Each pop-up goes through showPopup, which keeps the screen area, draws the
 * frame, calls the function that draws the contents, waits, and puts the area back. The texts with
 * a "loscht" line take the way through showHelp, which adds the two dots after the lines. Nothing
 * is remembered from one call to the next.
 */
#include "screens/dialogs/help.h"

#include <cstddef>
#include <initializer_list>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

// A heading is white on a dark-grey shadow one pixel down and right.
constexpr int kHeading = -1;

// One row of a table: dy counts down from the pop-up's top edge, and drawLines adds the common
// left margin kLineDx. The rows stand 10 pixels apart, which leaves room for an 8-pixel glyph and
// the heading's shadow one pixel lower.
struct HelpLine {
    int dy;
    const char* text;
    int colour;  // kHeading or a palette colour
};

// The 8x8 font has no umlauts: the "o" of "loscht" gets its two dots as
// single pixels, at offsets from the pop-up's corner.
struct UmlautDots {
    // Both dots share the row dy. The offsets do not follow the text: a reworded or moved line, or
    // another kLineDx, needs new values, and the colour has to be that of the line.
    int dx1, dx2, dy, colour;
};

const HelpLine kPlayerCountLines[] = {
    {10, "Spieleranzahl", kHeading},
    {20, "1", 14},
    {30, "Es wird alleine gespielt.", 10},
    {40, "2", 14},
    {50, "Es wird zu zweit gespielt.", 10},
    {60, "BEENDEN", kHeading},
    {70, "VIREZI-PLOXTER kann beendet werden.", 10},
    {80, "SETUP", kHeading},
    {90, "Rechenarten und Voreinstellungen werden eingestellt.", 10},
    {100, "OK", kHeading},
    {110, "Die Anzahl der Spieler ist richtig (1 oder 2).", 10},
};

// The "o" of "loscht" has 17 characters before it, so at 10 pixels each its cell begins at 10 + 17
// * 10 = 180. The dots at 181 and 185 in showHelpNames fall inside that cell, on the line's top
// row, 30.
const HelpLine kNamesLines[] = {
    {10, "Eingabebox Namen", kHeading},
    {20, "Erlaubt sind die Buchsteben von a-z und von A-Z.", 10},
    {30, "Die Taste '< -' loscht bereits eingegebene Buchstaben", 10},
    {40, "BEENDEN", kHeading},
    {50, "VIREZI-PLOXTER kann beendet werden.", 10},
    {60, "SETUP", kHeading},
    {70, "Rechenarten und Voreinstellungen werden eingestellt.", 10},
    {80, "OK", kHeading},
    {90, "Mein eingegebener Name ist richtig.", 10},
};

const HelpLine kNumbersLines[] = {
    {10, "Eingabebox Zahlen", kHeading},
    {20, "Erlaubt sind die Ziffern 0-9 im Bereich von 0-10000.", 10},
    {30, "Die Taste '< -' loscht bereits eingegebene Zahlen.", 10},
    {40, "BEENDEN", kHeading},
    {50, "VIREZI-PLOXTER kann beendet werden.", 10},
    {60, "SETUP", kHeading},
    {70, "Rechenarten und Voreinstellungen werden eingestellt.", 10},
    {80, "OK", kHeading},
    {90, "Ja, ich will bis zu dieser Zahl rechnen (1-10000).", 10},
};

// The body text is in colour 0 here, so the dots are too, and they sit at 40 because the "loscht"
// line stands one row lower than in the other tables.
const HelpLine kInputBoxesLines[] = {
    {10, "Eingabeboxen", kHeading},
    {20, "Eingabeboxen", 14},
    {30, "Erlaubt sind die Ziffern 0-9 im Bereich von 0-10000.", 0},
    {40, "Die Taste '< -' loscht bereits eingegebene Zahlen.", 0},
    {50, "Mausklick LINKE TASTE oder RETURN", 14},
    {60, "Die Eingaben werden angenommen und die nach-", 0},
    {70, "folgende Eingabebox wird angesprungen.", 0},
    {80, "Mausklick RECHTE TASTE oder ESCAPE", 14},
    {90, "Die Eingaben werden angenommen und die folgende", 0},
    {100, "Eingabebox wird NICHT angesprungen. Mit der Maus", 0},
    {110, "kann nun eine beliebige neue Box ausgesucht werden.", 0},
    {120, "BEENDEN", kHeading},
    {130, "VIREZI-PLOXTER kann beendet werden.", 0},
    {140, "SETUP", kHeading},
    {150, "Rechenarten und Voreinstellungen werden eingestellt.", 0},
    {160, "SPIELER/MAXZAHLEN", kHeading},
    {170, "Auswahl der Anzahl der Spieler und der Maximalzahlen.", 0},
    {180, "ALLES OK", kHeading},
    {190, "Das Rechenfeld wird verlassen.", 0},
    {200, "Wertung, Korrektur und Statistik werden gezeigt.", 0},
};

constexpr int kLineDx = 10;

// Says the pop-up's text and waits for a key, or a press anywhere: it has
// no places to go to.
void waitInPopup(const char* said) {
    // A named object, so that it lasts through the wait; a temporary would be gone before the text
    // is said.
    const Places none({}, Places::Kind::Popup);
    say(said, true);
    waitForKeyOrClick();
}

// Opens the pop-up, draws its contents, waits, and puts the screen back.
template <class DrawContents>
void showPopup(int x, int y, int w, int h, int colour, const char* said, DrawContents drawContents) {
    // Keys typed before the pop-up opened would otherwise end its wait at once.
    flushKeyboard();
    mouseHide();
    // Has to come before the frame is drawn, since close() puts back what was on the screen at
    // this point.
    PopupArea area(x, y, x + w + 5, y + h + 5);  // the shadow included
    drawDialogFrame(x, y, w, h, colour);
    drawContents();
    mouseShow();
    waitInPopup(said);
    area.close();
    sayWhereWeAre();
}

// Taking the array by reference lets N be its real length, so a row added to a table is drawn
// without a count to change. The pop-up's height comes from the caller and does not grow with the
// table.
template <std::size_t N>
void drawLines(int x, int y, const HelpLine (&lines)[N]) {
    for (const HelpLine& line : lines) {
        const int lx = x + kLineDx, ly = y + line.dy;
        if (line.colour == kHeading) {
            // The shadow goes first, so that the white text lies on top of it.
            drawText8x8(line.text, lx + 1, ly + 1, 10, 0, 8);
            drawText8x8(line.text, lx, ly, 10, 0, 15);
        } else {
            drawText8x8(line.text, lx, ly, 10, 0, line.colour);
        }
    }
}

// The lambda holds its captures by reference, which is sound because showPopup runs it before
// returning.
template <std::size_t N>
void showHelp(int x, int y, int w, int h, int colour, const HelpLine (&lines)[N], const UmlautDots& dots,
              const char* said) {
    showPopup(x, y, w, h, colour, said, [&] {
        drawLines(x, y, lines);
        for (int dx : {dots.dx1, dots.dx2}) setPixel(x + dx, y + dots.dy, dots.colour);
    });
}

}  // namespace

// No line here needs dots, so the table goes to showPopup directly.
void showHelpPlayerCount(int x, int y, int w, int h, int colour) {
    showPopup(x, y, w, h, colour, spoken::kHelpPlayerCount, [&] { drawLines(x, y, kPlayerCountLines); });
}

void showHelpNames(int x, int y, int w, int h, int colour) {
    showHelp(x, y, w, h, colour, kNamesLines, {181, 185, 30, 10}, spoken::kHelpNames);
}

void showHelpNumbers(int x, int y, int w, int h, int colour) {
    showHelp(x, y, w, h, colour, kNumbersLines, {182, 185, 30, 10}, spoken::kHelpNumbers);
}

void showHelpInputBoxes(int x, int y, int w, int h, int colour) {
    showHelp(x, y, w, h, colour, kInputBoxesLines, {181, 185, 40, 0}, spoken::kHelpInputBoxes);
}

// The title is a heading drawn by hand, the shadow at 12 and the white text at 11. These offsets
// differ from kLineDx, so drawLines is not used.
void showAboutBox(int x, int y, int w, int h, int colour) {
    showPopup(x, y, w, h, colour, spoken::kAboutBox, [&] {
        drawText8x8("VIREZI-PLOXTER Version 3.0", x + 12, y + 12, 10, 0, 0);
        drawText8x8("VIREZI-PLOXTER Version 3.0", x + 11, y + 11, 10, 0, 15);
        drawText8x8("Freie Software unter GNU GPL, Version 3 oder neuer.", x + 11, y + 31, 10, 0, 14);
    });
}

}  // namespace vp
