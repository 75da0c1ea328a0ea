/*
 * Turns key names and typed characters into the byte strings the game reads, by searching two
 * constant tables from the top. A named key gives its one byte, or a 0 byte and its scan code; a
 * name outside the table counts as a typed character only if it decodes to a single one, which
 * then goes through code page 437. With NumLock off, number-block keys are looked up again by
 * their cursor name, so both places give the same bytes.
 */
#include "platform/core/keys.h"

#include "platform/core/cp437.h"

namespace platform::keys {

namespace {

// clang-format off
constexpr NamedKey kNamed[] = {
    {"Enter", 13, 0}, {"Escape", 27, 0}, {"Backspace", 8, 0}, {"Tab", 9, 0},
    {"ArrowUp", 0, scan::kUp}, {"ArrowDown", 0, scan::kDown},
    {"ArrowLeft", 0, scan::kLeft}, {"ArrowRight", 0, scan::kRight},
    {"Home", 0, scan::kHome}, {"End", 0, scan::kEnd},
    {"PageUp", 0, scan::kPageUp}, {"PageDown", 0, scan::kPageDown},
    {"Insert", 0, scan::kInsert}, {"Delete", 0, scan::kDelete},
    {"F1", 0, scan::kF1}, {"F2", 0, scan::kF1 + 1}, {"F3", 0, scan::kF1 + 2}, {"F4", 0, scan::kF1 + 3},
    {"F5", 0, scan::kF1 + 4}, {"F6", 0, scan::kF1 + 5}, {"F7", 0, scan::kF1 + 6}, {"F8", 0, scan::kF1 + 7},
    {"F9", 0, scan::kF1 + 8}, {"F10", 0, scan::kF1 + 9},
};

constexpr NumberBlockKey kNumberBlock[] = {
    {"Numpad7", "Home", '7'},      {"Numpad8", "ArrowUp", '8'},   {"Numpad9", "PageUp", '9'},
    {"Numpad4", "ArrowLeft", '4'}, {"Numpad5", nullptr, '5'},     {"Numpad6", "ArrowRight", '6'},
    {"Numpad1", "End", '1'},       {"Numpad2", "ArrowDown", '2'}, {"Numpad3", "PageDown", '3'},
    {"Numpad0", "Insert", '0'},    {"NumpadDecimal", "Delete", 0},
};
// clang-format on

}  // namespace

std::span<const NamedKey> named() { return kNamed; }

std::span<const NumberBlockKey> numberBlock() { return kNumberBlock; }

Text bytesOfCharacter(char32_t character) {
    const int c = unicodeToCp437(character);
    // Zero is refused along with negative results, so a lone 0 byte, which would look like the
    // start of an extended key, never comes out.
    return c > 0 ? Text(1, static_cast<char>(c)) : Text();
}

Text bytesOfKey(std::string_view name) {
    for (const NamedKey& k : kNamed) {
        if (name != k.name) continue;
        if (k.byte) return Text(1, static_cast<char>(k.byte));
        return Text{'\0', static_cast<char>(k.scan)};
    }
    int count = 0;
    char32_t only = 0;
    forEachCharacter(name, [&](char32_t u) {
        ++count;
        only = u;
    });
    // "a" is one character and is converted; "Shift" is in no table row, counts five characters
    // and gives nothing.
    return count == 1 ? bytesOfCharacter(only) : Text();
}

Text bytesOfText(std::string_view utf8) {
    Text out;
    forEachCharacter(utf8, [&](char32_t u) { out += bytesOfCharacter(u); });
    return out;
}

Text bytesOfNumberBlock(std::string_view name, bool numLock) {
    for (const NumberBlockKey& k : kNumberBlock) {
        if (name != k.name) continue;
        // Numpad5 has null here and gives no bytes; Numpad8 becomes "ArrowUp" and so 0 and kUp.
        if (!numLock) return k.withoutNumLock ? bytesOfKey(k.withoutNumLock) : Text();
        return k.withNumLock ? Text(1, k.withNumLock) : Text();
    }
    return {};
}

}  // namespace platform::keys
