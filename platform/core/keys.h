// The keys of a keyboard as the game reads them, in one table: a key's name
// to the bytes readKey gives (one byte, or 0 and the scan code of an
// extended key).  Each backend names the key it saw and hands the name to
// the core; the page's script and the browser tests take the same table,
// written out by tools/mktables.
//
// The names are those the browsers give a key (KeyboardEvent.key); a key
// that types a character is named by that character.
#pragma once

#include <span>
#include <string_view>

#include "platform/platform.h"

namespace platform::keys {

// A key with a name of its own.
struct NamedKey {
    const char* name;
    int byte;  // the one byte; 0 for an extended key
    int scan;  // the scan code of an extended key, else 0
};
std::span<const NamedKey> named();

// The number block's keys that NumLock changes, named as the browsers name
// their place (KeyboardEvent.code).  With NumLock off it is a second cursor
// block: the named key it stands for, or null for a key that is then
// nothing of the game's.  With NumLock on it types: the character, or 0
// where the keyboard layout decides (the decimal sign).  Its Enter is
// Enter either way, its signs are characters.
struct NumberBlockKey {
    const char* name;
    const char* withoutNumLock;
    char withNumLock;
};
std::span<const NumberBlockKey> numberBlock();

// The game's bytes for a key by its name: a named key, or a typed
// character as its UTF-8.  Empty for a key the game has no use for.
Text bytesOfKey(std::string_view name);
// The game's byte for a typed character (a Unicode code point): printable
// ASCII as itself, the rest of code page 437 (umlauts, sharp s) by its
// place there; empty for what the code page lacks and for control codes.
Text bytesOfCharacter(char32_t character);
// Each character of typed UTF-8 text as the game's byte, in order; what
// the code page lacks, and broken sequences, are left out.
Text bytesOfText(std::string_view utf8);
// A key of the number block with NumLock off or on; empty for an unknown
// key, for one that is nothing of the game's, and for a character that the
// layout decides.
Text bytesOfNumberBlock(std::string_view name, bool numLock);

}  // namespace platform::keys
