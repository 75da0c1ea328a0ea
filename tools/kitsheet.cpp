// Writes a PNG sheet of the screen kit: every font in every treatment, the
// code-page-437 glyphs, and all 31 backgrounds.  For looking, not testing.
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/png.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "ui/backgrounds.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

using namespace vp;

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "kitsheet.png";
    platform::headless::start();
    queryAdapterFonts();
    platform::setGraphicsMode();
    platform::fillBox(0, 0, 639, 349, 1);

    // All 256 codes of the 8x14 font in 8 rows of 32, and the 8x8 font's 128.
    for (int c = 0; c < 256; ++c)
        drawText8x14(Text(1, static_cast<char>(c)), 4 + (c % 32) * 10, 2 + (c / 32) * 15, 10, 0, 15);
    for (int c = 0; c < 128; ++c)
        drawText8x8(Text(1, static_cast<char>(c)), 330 + (c % 32) * 9, 2 + (c / 32) * 10, 9, 0, 14);

    const Text sample =
        "Gr\x81\xE1"
        "e \x84\x94\x81\x8E\x99\x9A \x05+7=19 \x10\x11";
    int y = 124;
    drawText8x14(sample, 4, y, 8, 0, 15);
    drawText8x14Prop(sample, 330, y, 8, 0, 15);
    y += 16;
    drawText8x8("Weiter mit Tastendruck... 0123456789", 4, y, 8, 0, 10);
    drawText8x8Prop("Weiter mit Tastendruck... 0123456789", 330, y, 8, 0, 10);
    y += 12;
    drawText8x8Tall("BIS ZUM NACHSTEN SPIEL", 4, y, 13, 0, 14);
    drawText8x8TallProp("PLOXTER 12+7", 330, y, 20, 0, 15);
    y += 20;
    drawText8x8WideTallProp("Anna hat gewonnen", 4, y, 20, 0, 12);
    y += 20;
    drawText8x14Wide("12 3 6 9", 4, y, 10, 0, 12);
    drawText8x14WideStep3Prop("V3.0", 330, y - 6, 35, 0, 14);
    drawText8x14WideStep3("VIREZI", 180, y - 6, 16, 0, 11);

    // The 31 backgrounds, each in a small framed box, with its number.
    GameState g;
    g.settings.lettering.assign(1, '1');  // (a plain assignment trips a false GCC 12 warning)
    for (int v = 0; v <= 30; ++v) {
        const int bx = 4 + (v % 11) * 58, by = 236 + (v / 11) * 38;
        platform::drawBox(bx, by, bx + 52, by + 30, 15);
        g.settings.background = numberText(v);
        fillBackground(g, bx + 5, by + 5, 15);
        drawText8x8(g.settings.background, bx + 2, by + 2, 8, 0, 15);
    }
    if (!platform::headless::writeScreenPng(out)) {
        std::fprintf(stderr, "kitsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
