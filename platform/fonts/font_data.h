// The display's two built-in character sets, as glyph rows (top row first,
// most significant bit the leftmost pixel).
#pragma once

#include <cstdint>

namespace platform {

// Codes 0-127 of code page 437, 8x8 pixels.
extern const std::uint8_t kRomFont8x8[128][8];
// Codes 0-255 of code page 437, 8x14 pixels.
extern const std::uint8_t kAdapterFont8x14[256][14];

}  // namespace platform
