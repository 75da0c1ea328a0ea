// Writes the files of a fresh installation into a folder: the settings, two
// players, and a "ploxter.fnt" font block of the stated layout drawn from
// the game's own 8x8 glyphs (doubled in width, tripled in height).
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "state/files.h"
#include "ui/bitmap_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    const vp::GameState g = vp::freshState();

    vp::Text font;
    font += static_cast<char>(253);                         // the marker of such memory images
    font += std::string{0, static_cast<char>(0xA0), 0, 0};  // where it was taken from
    font += std::string{0, 0x32};                           // 12800 bytes follow
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t* glyph = platform::romFont8x8Glyph(c);
        for (int r = 0; r < 24; ++r) {
            std::uint16_t row = glyph ? vp::doubleBits(glyph[r / 3]) : 0;
            font += static_cast<char>(row & 0xFF);
            font += static_cast<char>(row >> 8);
        }
    }
    for (int c = 0; c < 256; ++c) {
        font += static_cast<char>(vp::kWideBearings[c]);
        font += '\0';
    }

    int status = 0;
    for (const auto& [name, bytes] :
         {std::pair{vp::kSettingsFile, vp::encodeSettings(g.settings)},
          std::pair{vp::kPlayersFile, vp::encodePlayerSetup(g)}, std::pair{vp::kFontFile, font}}) {
        const std::string why = platform::writeFile((dir / name).c_str(), bytes);
        if (why.empty()) continue;
        std::fprintf(stderr, "mkdata: cannot write %s into %s: %s\n", name, argv[1], why.c_str());
        status = 1;
    }
    return status;
}
