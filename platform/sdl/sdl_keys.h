// The names of the keys SDL reports, in the key table's terms
// (platform/core/keys.h).
#pragma once

#include <SDL_keycode.h>

namespace platform::sdl {

// A pressed key by its name: a named key, a key of the number block that
// NumLock changes, or none (a key that types arrives as text input).
struct KeyName {
    const char* name = nullptr;
    bool numberBlock = false;
};
KeyName keyName(SDL_Keycode key);

// Hands a pressed key to the core: a named key as itself, a key of the
// number block with NumLock off as the key it stands for.  With NumLock on
// the number block types, and its characters come as text input.
void pressKey(SDL_Keycode key, Uint16 modifiers);

}  // namespace platform::sdl
