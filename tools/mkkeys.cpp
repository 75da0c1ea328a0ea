// Writes the key table (platform/core/keys.h) out for the page and the
// browser tests, so that neither keeps a copy of its own:
//   FOLDER/library_keys.js  the table's names for the page's script, an
//                           emscripten JS library
//   FOLDER/keys.json        the names with the game's bytes, and the number
//                           block, for the tests
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/keys.h"

namespace {

std::string quoted(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }

std::string byteList(const platform::Text& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(bytes[i]));
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    namespace keys = platform::keys;
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkkeys FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);

    std::ofstream js(dir / "library_keys.js");
    js << "// Written by tools/mkkeys from the key table (platform/core/keys.h).\n"
          "// The named keys in the table's order: the page hands a key's place in it.\n"
          "mergeInto(LibraryManager.library, {\n  $VP_KEYS: {named: [";
    bool first = true;
    for (const keys::NamedKey& k : keys::named()) {
        js << (first ? "" : ", ") << quoted(k.name);
        first = false;
    }
    js << "]},\n});\n";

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
    return js && json ? 0 : 1;
}
