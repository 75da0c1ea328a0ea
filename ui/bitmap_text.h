// Every text on the graphics screen.  A glyph's set pixels are painted in
// one colour and every other pixel stays as it was, so text always lies
// transparently over what is there; shadows and embossing are one string
// drawn several times at one-pixel offsets.
//
// All operations take (text, x, y, dx, dy, colour): x and y are the top
// left of the first glyph cell and come back advanced to where a following
// glyph would go; dx and dy are the step after each glyph (the proportional
// operations take the side bearings of the glyph and of its neighbour off
// the x step); only the low four bits of colour count.  Each operation also
// comes with x and y by value, for callers that set them afresh.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "state/game_state.h"

namespace vp {

// Makes the 8x14 font available to the renderer; once at start-up.
void queryAdapterFonts();

enum class GlyphSource { Rom8x8, Adapter8x14, User8x16, FontFile16x24 };
enum class Treatment { Plain, Tall, Wide, WideTall, WideStep2, WideStep3 };
enum class Advance { Fixed, Proportional };

// The one string loop and glyph painter behind every operation.  `block`
// is the caller's font block for the User8x16 (4096 bytes) and
// FontFile16x24 (6400 words) sources, else unused.
void drawTextWith(GlyphSource source, Treatment treatment, Advance advance, const void* block, const Text& text,
                  std::int16_t& x, std::int16_t& y, int dx, int dy, int colour);

#define VP_TEXT_OPERATION(name)                                                                \
    void name(const Text& text, std::int16_t& x, std::int16_t& y, int dx, int dy, int colour); \
    inline void name(const Text& text, int x, int y, int dx, int dy, int colour) {             \
        std::int16_t x16 = static_cast<std::int16_t>(x), y16 = static_cast<std::int16_t>(y);   \
        name(text, x16, y16, dx, dy, colour);                                                  \
    }

VP_TEXT_OPERATION(drawText8x8)
VP_TEXT_OPERATION(drawText8x14)
VP_TEXT_OPERATION(drawText8x8Tall)
VP_TEXT_OPERATION(drawText8x14Wide)
VP_TEXT_OPERATION(drawText8x14WideStep3)
VP_TEXT_OPERATION(drawText8x8Prop)
VP_TEXT_OPERATION(drawText8x14Prop)
VP_TEXT_OPERATION(drawText8x8TallProp)
VP_TEXT_OPERATION(drawText8x8WideTallProp)
VP_TEXT_OPERATION(drawText8x14WideStep3Prop)

#undef VP_TEXT_OPERATION

// The 16x24 glyphs of "ploxter.fnt", with side bearings from the block.
void drawText16x24(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y, int dx,
                   int dy, int colour);
void drawText16x24Prop(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y,
                       int dx, int dy, int colour);

// Widens the low eight bits to sixteen by doubling every bit.
std::uint16_t doubleBits(std::uint16_t value);

// The side bearings of the 8-pixel and of the doubled 16-pixel glyphs.
extern const std::array<std::uint8_t, 256> kNarrowBearings;
extern const std::array<std::uint8_t, 256> kWideBearings;

}  // namespace vp
