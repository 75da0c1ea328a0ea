// "ploxter.fnt" as any bytes: the block is always exactly 6400 words, holds
// what the file has (as far as the header's length and the block reach)
// and zeros behind it, and text drawn with it stays on the screen.
#include "fuzz/fuzz_support.h"
#include "state/files.h"

using namespace vp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzz::enterScratchFolder();
    fuzz::writeFile(kFontFile, data, size);
    GameState g;
    VP_FUZZ_CHECK(!loadFontFile(g));
    VP_FUZZ_CHECK(g.fontBlock.size() == static_cast<size_t>(kFontBlockWords));
    size_t claimed = size >= 7 ? data[5] | (data[6] << 8) : 0;
    size_t present = size > 7 ? size - 7 : 0;
    size_t copied = std::min({claimed, present, static_cast<size_t>(kFontBlockWords * 2)});
    for (size_t i = 0; i < static_cast<size_t>(kFontBlockWords * 2); ++i) {
        const std::uint16_t w = g.fontBlock[i / 2];
        const std::uint8_t b = static_cast<std::uint8_t>(i % 2 ? w >> 8 : w & 0xFF);
        VP_FUZZ_CHECK(b == (i < copied ? data[7 + i] : 0));
    }

    fuzz::freshMachine();
    Text all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    std::int16_t x = -40, y = 100;
    drawText16x24(g.fontBlock, all, x, y, 0, 0, 15);
    x = 600;
    y = 330;
    drawText16x24Prop(g.fontBlock, all, x, y, 1, 1, 14);
    return 0;
}
