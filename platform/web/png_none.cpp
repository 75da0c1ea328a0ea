// The headless machine's PNG files need zlib, which the browser edition
// has not: programs of the tests' machine built for the browser write no
// pictures and read none.
#include "platform/headless/png.h"

namespace platform {

bool writePng(const std::string&, const std::uint8_t*, int, int) { return false; }

bool readPng(const std::string&, std::vector<std::uint8_t>&, int&, int&) { return false; }

}  // namespace platform
