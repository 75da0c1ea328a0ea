// Draws the desktop icon with the game's own means: the cyan and grey frame
// of the title, its slanted three-dimensional lettering and a red task lamp,
// on the headless machine, and writes it as PNG of 64, 128, 192 and 512
// pixels square (the larger ones with every pixel repeated).
// Usage: mkicon FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/png.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "screens/title/title.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace {

constexpr int kSize = 64;

void drawIcon() {
    using namespace platform;
    vp::drawPanel3D(0, 0, kSize - 1, kSize - 1, 3, 1, 1);
    vp::drawPanel3D(3, 3, kSize - 7, kSize - 7, 3, 1, 0);
    vp::drawPanel3D(6, 6, kSize - 13, kSize - 13, 7, 1, 1);
    // "VP" in the title's lettering: yellow tops over dark-grey sides.
    vp::drawBigLettering("VP", 14, 11, 20, 0, 14, 8, 8);
    // A lit task lamp and a sum underneath.
    drawCircle(17, 47, 5, 0);
    floodFill(17, 47, 4, 0);
    drawCircle(17, 47, 5, 15, 3.925, 0.785);
    drawCircle(17, 47, 5, 8, 0.785, 3.925);
    vp::drawText8x8("1+1", 27, 43, 9, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkicon FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    platform::headless::start();
    vp::queryAdapterFonts();
    platform::setGraphicsMode();
    drawIcon();

    // Each size is the 64-pixel drawing with every pixel repeated, as the
    // game's own picture is shown: the desktop's sizes and a web app's.
    std::vector<std::uint8_t> drawing(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) drawing[y * kSize + x] = static_cast<std::uint8_t>(platform::getPixel(x, y));
    for (const int scale : {1, 2, 3, 8}) {
        const int side = scale * kSize;
        std::vector<std::uint8_t> icon(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) icon[y * side + x] = drawing[(y / scale) * kSize + x / scale];
        const std::string path = (dir / ("virezi-ploxter-" + std::to_string(side) + ".png")).string();
        if (!platform::writePng(path, icon.data(), side, side)) {
            std::fprintf(stderr, "mkicon: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
