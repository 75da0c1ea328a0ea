// Writes the core's tables out for the page and the test runners, so that
// neither keeps a copy of its own:
//   FOLDER/library_tables.js  for the page's script, an emscripten JS
//                             library: the key table's names ($VP_KEYS)
//                             and the palette ($VP_PALETTE)
//   FOLDER/keys.json          the key table's names with the game's bytes,
//                             and the number block
//   FOLDER/palette.json       the 16 colours as 0xRRGGBB numbers
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/keys.h"
#include "platform/core/palette.h"

namespace {

std::string quoted(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

std::string byteList(const platform::Text& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(bytes[i]));
    return out + "]";
}

// JSON has no hex numbers: the colours go out in decimal.
std::string paletteList() {
    std::string out = "[";
    for (size_t i = 0; i < std::size(platform::kPalette); ++i)
        out += (i ? ", " : "") + std::to_string(platform::kPalette[i]);
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    namespace keys = platform::keys;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktables FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    std::ofstream js(dir / "library_tables.js");
    js << "// Written by tools/mktables from the key table (platform/core/keys.h)\n"
          "// and the palette (platform/core/palette.h).\n"
          "mergeInto(LibraryManager.library, {\n"
          "  // The named keys in the table's order: the page hands a key's place in it.\n"
          "  $VP_KEYS: {named: [";
    bool first = true;
    for (const keys::NamedKey& k : keys::named()) {
        js << (first ? "" : ", ") << quoted(k.name);
        first = false;
    }
    js << "]},\n"
          "  // The colours as 0xRRGGBB, in the order of their indexes.\n"
          "  $VP_PALETTE: "
       << paletteList() << ",\n});\n";

    std::ofstream json(dir / "keys.json");
    json << "{\n  \"named\": [\n";
    first = true;
    for (const keys::NamedKey& k : keys::named()) {
        json << (first ? "" : ",\n") << "    {\"name\": " << quoted(k.name)
             << ", \"bytes\": " << byteList(keys::bytesOfKey(k.name)) << "}";
        first = false;
    }
    json << "\n  ],\n  \"numberBlock\": [\n";
    first = true;
    for (const keys::NumberBlockKey& k : keys::numberBlock()) {
        const char typed[2] = {k.withNumLock, 0};
        json << (first ? "" : ",\n") << "    {\"code\": " << quoted(k.name)
             << ", \"withoutNumLock\": " << quoted(k.withoutNumLock)
             << ", \"bytesWithoutNumLock\": " << byteList(keys::bytesOfNumberBlock(k.name, false))
             << ", \"withNumLock\": " << quoted(k.withNumLock ? typed : nullptr)
             << ", \"bytesWithNumLock\": " << byteList(keys::bytesOfNumberBlock(k.name, true)) << "}";
        first = false;
    }
    json << "\n  ]\n}\n";

    std::ofstream palette(dir / "palette.json");
    palette << paletteList() << "\n";
    return js && json && palette ? 0 : 1;
}
