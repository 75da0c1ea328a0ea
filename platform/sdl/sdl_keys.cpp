/*
 * Maps SDL keycodes to key-table names through a fixed switch, then passes each named press to one
 * of two core calls, keeping no state between presses.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/core/backend.h"

namespace platform::sdl {

KeyName keyName(SDL_Keycode key) {
    switch (key) {
    // The keypad's Enter shares the main one's name and leaves numberBlock false, so NumLock has
    // no effect on it.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {"Enter"};
    case SDLK_ESCAPE: return {"Escape"};
    case SDLK_BACKSPACE: return {"Backspace"};
    case SDLK_TAB: return {"Tab"};
    case SDLK_UP: return {"ArrowUp"};
    case SDLK_DOWN: return {"ArrowDown"};
    case SDLK_LEFT: return {"ArrowLeft"};
    case SDLK_RIGHT: return {"ArrowRight"};
    case SDLK_HOME: return {"Home"};
    case SDLK_END: return {"End"};
    case SDLK_PAGEUP: return {"PageUp"};
    case SDLK_PAGEDOWN: return {"PageDown"};
    case SDLK_INSERT: return {"Insert"};
    case SDLK_DELETE: return {"Delete"};
    case SDLK_F1: return {"F1"};
    case SDLK_F2: return {"F2"};
    case SDLK_F3: return {"F3"};
    case SDLK_F4: return {"F4"};
    case SDLK_F5: return {"F5"};
    case SDLK_F6: return {"F6"};
    case SDLK_F7: return {"F7"};
    case SDLK_F8: return {"F8"};
    case SDLK_F9: return {"F9"};
    case SDLK_F10: return {"F10"};
    case SDLK_KP_0: return {"Numpad0", true};
    case SDLK_KP_1: return {"Numpad1", true};
    case SDLK_KP_2: return {"Numpad2", true};
    case SDLK_KP_3: return {"Numpad3", true};
    case SDLK_KP_4: return {"Numpad4", true};
    case SDLK_KP_5: return {"Numpad5", true};
    case SDLK_KP_6: return {"Numpad6", true};
    case SDLK_KP_7: return {"Numpad7", true};
    case SDLK_KP_8: return {"Numpad8", true};
    case SDLK_KP_9: return {"Numpad9", true};
    // Either keycode gives the one decimal name, whichever separator the keypad reports.
    case SDLK_KP_PERIOD:
    case SDLK_KP_COMMA: return {"NumpadDecimal", true};
    // The null name makes pressKey drop the key: letters end here, and so do F11 and F12.
    default: return {};
    }
}

void pressKey(SDL_Keycode key, Uint16 modifiers) {
    const KeyName k = keyName(key);
    if (!k.name) return;
    // KMOD_SHIFT covers both Shift keys, so either one counts. SDLK_KP_7 with KMOD_NUM set matches
    // neither branch, since pushing it here as well would add a second key to its text input.
    if (!k.numberBlock) core::pushNamedKey(k.name, (modifiers & KMOD_SHIFT) != 0);
    else if ((modifiers & KMOD_NUM) == 0) core::pushNumberBlockKey(k.name, false);
}

}  // namespace platform::sdl
