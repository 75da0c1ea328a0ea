// The opening title with its ring of circling letters, the version banner
// across the top, and the big slanted lettering (also used by the
// correction screen).
#include "screens/title/title.h"

#include <array>
#include <cmath>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

// Enlarges the 8x8 ROM glyphs threefold and leans them: each glyph row lies 3 pixels lower and 1
// further left than the one above. The loop moves xAt and yAt themselves through the two
// references, so writeBack, coming after it, acts on the end position.
void drawBigLettering(const Text& text, TextCoord xAt, TextCoord yAt, int dx, int dy, int topColour, int leftColour,
                      int rightColour) {
    std::int16_t& x = xAt.value();
    std::int16_t& y = yAt.value();
    for (unsigned char code : text) {
        // The ROM font has no glyphs from 128 up: such a character only
        // keeps its place.
        if (const std::uint8_t* glyph = romFont8x8Glyph(code)) {
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c) {
                    // Bit 7 is the leftmost column. The lowest pixel of the right-hand strip
                    // reaches into the height of the next glyph row, but the lean puts the block
                    // there one pixel further left, so the two do not overlap.
                    if (!(glyph[r] & (0x80 >> c))) continue;
                    const int px = x + 3 * c - r;
                    const int py = y + 3 * r;
                    setPixel(px, py, topColour);
                    setPixel(px + 1, py, topColour);
                    setPixel(px, py + 1, leftColour);
                    setPixel(px, py + 2, leftColour);
                    setPixel(px + 1, py + 1, rightColour);
                    setPixel(px + 1, py + 2, rightColour);
                    setPixel(px + 1, py + 3, rightColour);
                }
        }
        x = static_cast<std::int16_t>(x + dx);
        y = static_cast<std::int16_t>(y - dy);
    }
    xAt.writeBack();
    yAt.writeBack();
}

namespace {

const Text kRingText = "VIREZI-PLOXTER   ";
constexpr float kDegreesToRadians = 0.0174533f;

}  // namespace

void drawTitleFrame() {
    drawPanel3D(40, 10, 560, 180, 3, 1, 1);
    drawPanel3D(45, 15, 550, 170, 3, 1, 0);
    drawPanel3D(50, 20, 540, 100, 7, 1, 0);
    drawPanel3D(55, 25, 530, 90, 7, 1, 1);
    drawBigLettering("Z A H L E N - P L O X T E R", 70, 60, 19, 1, 14, 8, 8);
    drawBigLettering("V 3.0", 260, 80, 19, 1, 14, 8, 8);
    drawPanel3D(50, 130, 540, 50, 7, 1, 0);
    drawPanel3D(55, 135, 530, 40, 7, 1, 1);
    drawText8x8Prop("DER SPANNENDE RECHENWETTKAMPF FUR ZWEI PERSONEN", 120, 152, 10, 0, 8);
    drawText8x8Prop("Weiter mit Taste...", 450, 330, 10, 0, 7);
}

int turnTitleRing(int maxFrames) {
    constexpr int kLetters = 17;
    struct Spot {
        std::int16_t x = 0, y = 100;
    };
    std::array<Spot, kLetters> ring{};
    // In whole degrees 360 / 17 gives 21. kLetters must match the length of kRingText, blanks
    // included, because the loop below indexes the text with it.
    const int step = 360 / static_cast<int>(kRingText.size());

    std::int16_t rx = 300, ry = 0, phase = 357;
    std::int16_t clickCode = 0, mx = 0, my = 0;
    for (int frame = 1;; ++frame) {
        // The 40 degrees added for x alone tilt the ellipse. In the first frame a is 177 and ry is
        // 0, so the first letter lands at (60, 250).
        int a = phase - 180;
        int k = 1;
        for (int i = 0; i < kLetters; ++i) {
            const auto y = static_cast<std::int16_t>(roundHalfEven(250.0f + ry * std::sin(a * kDegreesToRadians)));
            const auto x =
                static_cast<std::int16_t>(roundHalfEven(300.0f + rx * std::cos((a + 40) * kDegreesToRadians)));
            const Text letter(1, kRingText[i]);
            // Colour 0 over the letter's last place removes it before it is drawn at the new one,
            // so the screen need not be cleared for each frame.
            drawText8x14WideStep3(letter, int{ring[i].x}, int{ring[i].y}, 8, 0, 0);
            drawText8x14WideStep3(letter, int{x}, int{y}, 8, 0, k);
            // Colours run from 1 to 15 and skip 0, which would be invisible. k restarts with each
            // frame, so a letter keeps its colour.
            if (++k == 16) k = 1;
            ring[i] = {x, y};
            a += step;
            const Text key = readKey();
            pollMouse(mx, my, clickCode);
            // Looked at after each letter, so the ring can stop half moved; the key is used up.
            if (!key.empty() || clickCode == 1 || clickCode == 2) return frame;
        }
        // One frame of the ring per display refresh: the pace a child can
        // follow.
        waitFrame();
        --rx;
        if (ry < 40) ++ry;
        // Tested after the frame is shown, so even a maxFrames of 0 shows one.
        if (rx <= -184 || frame >= maxFrames) return frame;
        phase = static_cast<std::int16_t>(phase - 2);
        if (phase < 0) phase = 357;
    }
}

void showTitleScreen() {
    clearScreen();
    mouseHide();
    drawTitleFrame();
    say(spoken::kTitle, true);
    playMusic("MB T150 l12 o1 ccc o2 ccc o4 ccc o1 ccc");
    turnTitleRing(kTitleFrames);
    playMusic("MBo3t200g.p4l11o2gfedc");
    clearScreen();
    mouseShow();
}

void drawVersionBanner() {
    mouseHide();
    drawPanel3D(0, 0, 639, 58, 7, 1, 1);
    drawPanel3D(5, 5, 629, 48, 7, 1, 0);
    drawPanel3D(10, 10, 619, 38, 7, 1, 0);
    // The grey copy goes first, one pixel right and down, so that the yellow one leaves it showing
    // as a shadow.
    drawText8x14WideStep3Prop("VIREZI-PLOXTER V3.0", 19, 12, 35, 0, 8);
    drawText8x14WideStep3Prop("VIREZI-PLOXTER V3.0", 18, 11, 35, 0, 14);
    mouseShow();
}

}  // namespace vp
