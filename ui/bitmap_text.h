// Every text on the graphics screen.  A glyph's set pixels are painted in
// one colour and every other pixel stays as it was, so text always lies
// transparently over what is there; shadows and embossing are one string
// drawn several times at one-pixel offsets.
//
// All operations take (text, x, y, dx, dy, colour): x and y are the top
// left of the first glyph cell and come back advanced to where a following
// glyph would go; dx and dy are the step after each glyph (the proportional
// operations take the side bearings of the glyph and of its neighbour off
// the x step); only the low four bits of colour count.  A caller that sets
// the place afresh hands plain numbers, whose advanced value is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "state/game_state.h"

namespace vp {

// Makes the 8x14 font available to the renderer; once at start-up.
void queryAdapterFonts();

enum class GlyphSource { Rom8x8, Adapter8x14, FontFile16x24 };
enum class Treatment { Plain, Tall, Wide, WideTall, WideStep3 };
enum class Advance { Fixed, Proportional };

// The one string loop and glyph painter behind every operation.  `block`
// is the caller's font block (6400 words) for the FontFile16x24 source,
// else unused.
void drawTextWith(GlyphSource source, Treatment treatment, Advance advance, const void* block, const Text& text,
                  std::int16_t& x, std::int16_t& y, int dx, int dy, int colour);

// One coordinate of a text's place: the caller's own 16-bit variable,
// which the operation advances, or a plain number.  Both convert
// implicitly, so that one declaration serves either kind of caller.
class TextCoord {
public:
    TextCoord(std::int16_t& variable) : variable_(&variable), value_(variable) {}
    TextCoord(int value) : value_(static_cast<std::int16_t>(value)) {}
    std::int16_t& value() { return value_; }
    // Hands the advanced value back to the caller's variable, if any.
    void writeBack() const {
        if (variable_) *variable_ = value_;
    }

private:
    std::int16_t* variable_ = nullptr;
    std::int16_t value_;
};

void drawText8x8(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x14(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x8Tall(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x14Wide(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x14WideStep3(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x8Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x14Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x8TallProp(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x8WideTallProp(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);
void drawText8x14WideStep3Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour);

// The 16x24 glyphs of "ploxter.fnt", with side bearings from the block.
// No screen draws with them; they are what the game reads that file for,
// kept with their tests and the font file's fuzz target.
void drawText16x24(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y, int dx,
                   int dy, int colour);
void drawText16x24Prop(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y,
                       int dx, int dy, int colour);

// The big embossed lettering of the field's names and the result
// announcements: the 8x8 glyphs doubled both ways, 20 pixels apart, in
// `colour` at (x, y) between a white copy up left and a dark grey one down
// right.
void drawEmbossedText(const Text& text, int x, int y, int colour);

// Widens the low eight bits to sixteen by doubling every bit.
std::uint16_t doubleBits(std::uint16_t value);

// The side bearings of the 8-pixel and of the doubled 16-pixel glyphs.
extern const std::array<std::uint8_t, 256> kNarrowBearings;
extern const std::array<std::uint8_t, 256> kWideBearings;

}  // namespace vp
