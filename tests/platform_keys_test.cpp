// The key table: every backend names the keys it sees, and the names give
// the game the bytes of its day.  The codes below are worked out by hand:
// Enter 13, Escape 27, Backspace 8, Tab 9; an extended key is 0 and its
// scan code (Up 72, Down 80, Left 75, Right 77, Home 71, End 79, PageUp 73,
// PageDown 81, Insert 82, Delete 83, F1 59 up to F10 68); the umlauts and
// sharp s are their places in code page 437.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/keys.h"
#include "platform/sdl/sdl_keys.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using platform::Text;
namespace hl = platform::headless;
namespace keys = platform::keys;

Text ext(int scan) { return Text{'\0', static_cast<char>(scan)}; }

// Every key that reached the game, up to a last scripted '#'.
std::vector<Text> keysUntilMark() {
    std::vector<Text> got;
    for (int polls = 0; polls < 100000; ++polls) {
        const Text k = platform::readKey();
        if (k == "#") return got;
        if (!k.empty()) got.push_back(k);
    }
    ADD_FAILURE() << "the mark never came";
    return got;
}

// A named key: its name (the browser's, the headless machine's and the
// parity runner's) and SDL's key for it.
struct NamedCase {
    const char* name;
    SDL_Keycode sdl;
    Text bytes;
};

const NamedCase kNamedCases[] = {
    {"Enter", SDLK_RETURN, "\x0d"},
    {"Enter", SDLK_KP_ENTER, "\x0d"},
    {"Escape", SDLK_ESCAPE, "\x1b"},
    {"Backspace", SDLK_BACKSPACE, "\x08"},
    {"Tab", SDLK_TAB, "\x09"},
    {"ArrowUp", SDLK_UP, ext(72)},
    {"ArrowDown", SDLK_DOWN, ext(80)},
    {"ArrowLeft", SDLK_LEFT, ext(75)},
    {"ArrowRight", SDLK_RIGHT, ext(77)},
    {"Home", SDLK_HOME, ext(71)},
    {"End", SDLK_END, ext(79)},
    {"PageUp", SDLK_PAGEUP, ext(73)},
    {"PageDown", SDLK_PAGEDOWN, ext(81)},
    {"Insert", SDLK_INSERT, ext(82)},
    {"Delete", SDLK_DELETE, ext(83)},
    {"F1", SDLK_F1, ext(59)},
    {"F2", SDLK_F2, ext(60)},
    {"F3", SDLK_F3, ext(61)},
    {"F4", SDLK_F4, ext(62)},
    {"F5", SDLK_F5, ext(63)},
    {"F6", SDLK_F6, ext(64)},
    {"F7", SDLK_F7, ext(65)},
    {"F8", SDLK_F8, ext(66)},
    {"F9", SDLK_F9, ext(67)},
    {"F10", SDLK_F10, ext(68)},
};

TEST(KeyTable, NamedKeysGiveTheSameBytesOnEveryBackend) {
    freshMachine();
    for (const NamedCase& c : kNamedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys::bytesOfKey(c.name), c.bytes) << "the table (the page's and the parity runner's)";
        hl::pressKey(c.name);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), std::vector<Text>{c.bytes}) << "the headless machine";
        platform::sdl::pressKey(c.sdl, KMOD_NONE);
        platform::sdl::pressKey(c.sdl, KMOD_NUM);  // NumLock changes none of them
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), (std::vector<Text>{c.bytes, c.bytes})) << "the desktop window";
    }
    // Every named key of the table is one of the cases.
    for (const keys::NamedKey& k : keys::named()) {
        bool found = false;
        for (const NamedCase& c : kNamedCases) found = found || std::string(c.name) == k.name;
        EXPECT_TRUE(found) << k.name;
    }
}

// A key of the number block with NumLock off and on.  With NumLock on the
// desktop window gets the key's character as text input, as any typed key.
struct NumberBlockCase {
    const char* name;
    SDL_Keycode sdl;
    Text withoutNumLock;
    Text withNumLock;
};

const NumberBlockCase kNumberBlockCases[] = {
    {"Numpad7", SDLK_KP_7, ext(71), "7"},
    {"Numpad8", SDLK_KP_8, ext(72), "8"},
    {"Numpad9", SDLK_KP_9, ext(73), "9"},
    {"Numpad4", SDLK_KP_4, ext(75), "4"},
    {"Numpad5", SDLK_KP_5, "", "5"},
    {"Numpad6", SDLK_KP_6, ext(77), "6"},
    {"Numpad1", SDLK_KP_1, ext(79), "1"},
    {"Numpad2", SDLK_KP_2, ext(80), "2"},
    {"Numpad3", SDLK_KP_3, ext(81), "3"},
    {"Numpad0", SDLK_KP_0, ext(82), "0"},
    {"NumpadDecimal", SDLK_KP_PERIOD, ext(83), ""},
    {"NumpadDecimal", SDLK_KP_COMMA, ext(83), ""},
};

TEST(KeyTable, TheNumberBlockIsACursorBlockWithoutNumLockAndTypesWithIt) {
    freshMachine();
    for (const NumberBlockCase& c : kNumberBlockCases) {
        SCOPED_TRACE(c.name);
        std::vector<Text> without, with;
        if (!c.withoutNumLock.empty()) without.push_back(c.withoutNumLock);
        if (!c.withNumLock.empty()) with.push_back(c.withNumLock);
        hl::pressNumberBlock(c.name, false);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), without) << "the headless machine without NumLock";
        hl::pressNumberBlock(c.name, true);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), with) << "the headless machine with NumLock";
        platform::sdl::pressKey(c.sdl, KMOD_NONE);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), without) << "the desktop window without NumLock";
        platform::sdl::pressKey(c.sdl, KMOD_NUM);
        platform::core::pushTypedText(c.withNumLock);  // the text input that follows the key
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), with) << "the desktop window with NumLock";
    }
    EXPECT_EQ(keys::numberBlock().size(), 11u);
}

// A typed character: the browser names the key by it, the desktop window
// gets it as text input; both hand its UTF-8 to the core.
struct CharacterCase {
    const char* utf8;
    Text bytes;
};

const CharacterCase kCharacterCases[] = {
    {"a", "a"},
    {"Z", "Z"},
    {"7", "7"},
    {" ", " "},
    {"~", "~"},
    {"\xc3\xa4", "\x84"} /* ä 132 */,
    {"\xc3\xb6", "\x94"} /* ö 148 */,
    {"\xc3\xbc", "\x81"} /* ü 129 */,
    {"\xc3\x84", "\x8e"} /* Ä 142 */,
    {"\xc3\x96", "\x99"} /* Ö 153 */,
    {"\xc3\x9c", "\x9a"} /* Ü 154 */,
    {"\xc3\x9f", "\xe1"} /* ß 225 */,
    {"\xc3\xa9", "\x82"} /* é 130 */,
    {"\xe2\x82\xac", ""} /* € */,
    {"\x7f", ""},
    {"\x01", ""},
};

TEST(KeyTable, TypedCharactersAreTheirCodePageBytes) {
    freshMachine();
    for (const CharacterCase& c : kCharacterCases) {
        SCOPED_TRACE(c.utf8);
        const std::vector<Text> want = c.bytes.empty() ? std::vector<Text>{} : std::vector<Text>{c.bytes};
        EXPECT_EQ(keys::bytesOfKey(c.utf8), c.bytes) << "the browser's name";
        hl::pressKey(c.utf8);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), want) << "the headless machine";
        platform::core::pushTypedText(c.utf8);
        hl::key("#");
        EXPECT_EQ(keysUntilMark(), want) << "the desktop window's text input";
    }
    // Text input of several characters is a key each; a broken sequence
    // and an unknown name give nothing.
    platform::core::pushTypedText(
        "L\xc3\xa4"
        "a\xc3");
    hl::key("#");
    EXPECT_EQ(keysUntilMark(), (std::vector<Text>{"L", "\x84", "a"}));
    EXPECT_EQ(keys::bytesOfKey("Shift"), "");
    EXPECT_EQ(keys::bytesOfKey("F11"), "");
    EXPECT_EQ(keys::bytesOfKey("ab"), "");
}

}  // namespace
}  // namespace vp::test
