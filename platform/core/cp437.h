// Code page 437 and Unicode.
#pragma once

#include <string_view>

namespace platform {

extern const char32_t kCp437ToUnicode[256];
// The code-page-437 byte of a typed character (32-126, 128-255), or -1 if
// the code page has no such character.
int unicodeToCp437(char32_t u);

// The code points of UTF-8 text, in order; a byte that cannot start a
// character comes as U+FFFD, which the code page does not have, and a
// sequence cut short ends where it stops.
template <typename F>
void forEachCharacter(std::string_view utf8, F&& f) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        char32_t u = *p;
        const int extra = u < 0x80 ? 0 : (u >> 5) == 6 ? 1 : (u >> 4) == 14 ? 2 : (u >> 3) == 30 ? 3 : -1;
        ++p;
        if (extra < 0) {
            f(char32_t{0xFFFD});
            continue;
        }
        if (extra) u &= 0x3Fu >> extra;
        for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i, ++p) u = (u << 6) | (*p & 0x3Fu);
        f(u);
    }
}

}  // namespace platform
