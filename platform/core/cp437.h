// Code page 437 and Unicode.
#pragma once

namespace platform {

extern const char32_t kCp437ToUnicode[256];
// The code-page-437 byte of a typed character (32-126, 128-255), or -1 if
// the code page has no such character.
int unicodeToCp437(char32_t u);

}  // namespace platform
