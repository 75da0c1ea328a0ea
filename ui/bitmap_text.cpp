/*
 * Turns strings into pixels of the frame buffer. The calls end in drawTextWith, which fetches each
 * glyph row from one of three fonts, widens it where asked, and hands it to paintRow, which clips
 * it to the screen; then it moves the place on by dx less any side bearings. The operations on the
 * built-in fonts pass through drawBuiltIn, which returns the advanced place to the caller.
 * queryAdapterFonts has to run first, or the 8x14 glyphs stay blank while the place still
 * advances.
 */
#include "ui/bitmap_text.h"

#include <array>

#include "platform/platform.h"

namespace vp {

namespace {

// Codes 32-127 of both tables; every other code has the bearing 0.
constexpr std::uint8_t kNarrow32[96] = {
    2, 1, 1, 1, 1, 1, 0, 2, 2, 2, 1, 2, 3, 1, 2, 1,  // space ... /
    0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 0,  // 0 ... ?
    0, 0, 1, 1, 0, 1, 0, 0, 0, 2, 1, 1, 1, 0, 0, 0,  // @ A ... O
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0,  // P ... _
    2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 0, 1, 1,  // ` a ... o
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0,  // p ... z { | } ~ 127
};
// Same order as the narrow table but not derivable from it: the space has 2 in both, the
// apostrophe 2 there and 3 here.
constexpr std::uint8_t kWide32[96] = {
    2, 2, 2, 1, 1, 1, 0, 3, 2, 2, 2, 2, 4, 1, 3, 1, 0, 3, 1, 1, 1, 1, 2, 1, 2, 2, 4, 3, 2, 2, 2, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0,
    3, 2, 1, 2, 1, 2, 2, 2, 2, 3, 2, 2, 3, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 0, 0, 0, 0, 0,
};

// Only 32-122 carry bearings; the braces and what follows have 0.
constexpr std::array<std::uint8_t, 256> makeBearings(const std::uint8_t (&from32)[96]) {
    // Starts as all zeros, so a lookup by any byte value is valid; 'A', code 65, then takes entry
    // 33 of the source table.
    std::array<std::uint8_t, 256> t{};
    for (int c = 32; c <= 122; ++c) t[c] = from32[c - 32];
    return t;
}

// Where the adapter keeps its 8x14 font, as queryAdapterFonts found it;
// nothing of that font is drawn before.
const std::uint8_t* g_adapterFont8x14 = nullptr;

// Paints a row pattern `w` bits wide (bit w-1 leftmost) on line `line`.
inline void paintRow(std::uint8_t* fb, std::uint32_t pattern, int w, int x, int line, std::uint8_t c) {
    // The line is checked before the row address is formed, since a glyph may start above or end
    // below the screen.
    if (line < 0 || line >= platform::kScreenHeight || pattern == 0) return;
    std::uint8_t* row = fb + line * platform::kScreenWidth;
    for (int j = 0; j < w; ++j) {
        if (!(pattern & (1u << (w - 1 - j)))) continue;
        int px = x + j;
        // Clipped pixel by pixel, so a glyph across the side edge is cut off and does not spill
        // into the neighbouring line.
        if (px >= 0 && px < platform::kScreenWidth) row[px] = c;
    }
}

}  // namespace

const std::array<std::uint8_t, 256> kNarrowBearings = makeBearings(kNarrow32);
const std::array<std::uint8_t, 256> kWideBearings = makeBearings(kWide32);

// Keeps only the pointer, so the font bytes must stay where they are as long as text is drawn.
void queryAdapterFonts() { g_adapterFont8x14 = platform::adapterFont8x14(); }

std::uint16_t doubleBits(std::uint16_t value) {
    std::uint16_t r = 0;
    // Bit i becomes bits 2i and 2i + 1: 5 (binary 101) gives 51 (binary 110011).
    for (int i = 0; i < 8; ++i)
        if (value & (1u << i)) r = static_cast<std::uint16_t>(r | (3u << (2 * i)));
    return r;
}

void drawTextWith(GlyphSource source, Treatment treatment, Advance advance, const void* block, const Text& text,
                  std::int16_t& x, std::int16_t& y, int dx, int dy, int colour) {
    const auto c = static_cast<std::uint8_t>(colour & 15);
    // Even a blank glyph counts as drawing when the writer ends: a loop
    // that draws between its polls must not be taken for an idle one.
    const platform::PixelWriter writer;
    std::uint8_t* fb = writer.pixels();
    const bool wide = treatment != Treatment::Plain && treatment != Treatment::Tall;
    int rows = 8;
    if (source == GlyphSource::Adapter8x14) rows = 14;
    if (source == GlyphSource::FontFile16x24) rows = 24;
    // The caller must hand a full block, as its length is not known here. With a null block the
    // glyphs are blank.
    const auto* words = static_cast<const std::uint16_t*>(block);
    // Counted in int and cut to sixteen bits only at the end, so a long string cannot wrap back
    // onto the screen halfway.
    int cx = x, cy = y;

    for (size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, as codes from 128 up would be negative indexes where char is
        // signed.
        const int k = static_cast<unsigned char>(text[i]);
        for (int r = 0; r < rows; ++r) {
            std::uint32_t p = 0;
            int w = 8;
            switch (source) {
            case GlyphSource::Rom8x8: {
                const std::uint8_t* g = platform::romFont8x8Glyph(k);
                p = g ? g[r] : 0;  // no glyphs from 128 up
                break;
            }
            case GlyphSource::Adapter8x14: p = g_adapterFont8x14 ? g_adapterFont8x14[14 * k + r] : 0; break;
            case GlyphSource::FontFile16x24:
                p = words ? words[24 * k + r] : 0;
                w = 16;
                break;
            }
            // Font file rows are sixteen bits already, and doubleBits would drop their upper half.
            if (wide && w == 8) {
                p = doubleBits(static_cast<std::uint16_t>(p));
                w = 16;
            }
            if (!p) continue;
            switch (treatment) {
            case Treatment::Plain:
            case Treatment::Wide: paintRow(fb, p, w, cx, cy + r, c); break;
            case Treatment::Tall:
            case Treatment::WideTall:
                paintRow(fb, p, w, cx, cy + 2 * r, c);
                paintRow(fb, p, w, cx, cy + 2 * r + 1, c);
                break;
            // One line in three is painted and the two between keep their pixels: fourteen rows
            // span 3 * 13 + 1 = 40 lines.
            case Treatment::WideStep3: paintRow(fb, p, w, cx, cy + 3 * r, c); break;
            }
        }
        int step = dx;
        if (advance == Advance::Proportional) {
            // -1 marks the last character, which has no neighbour and takes off its own bearing
            // alone.
            const int n = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : -1;
            if (source == GlyphSource::FontFile16x24) {
                // The block's last 256 words are the side bearings.
                step -= words ? words[6144 + k] + (n >= 0 ? words[6144 + n] : 0) : 0;
            } else {
                const auto& t = wide ? kWideBearings : kNarrowBearings;
                // "AB" in wide glyphs with dx 20: A moves on 20 - (1 + 1) = 18, B at the end 20 -
                // 1 = 19, together 37.
                step -= t[k] + (n >= 0 ? t[n] : 0);
            }
        }
        cx += step;
        cy += dy;
    }
    x = static_cast<std::int16_t>(cx);
    y = static_cast<std::int16_t>(cy);
}

namespace {

// x and y come by reference, so that the advance lands in the TextCoords whose writeBack follows.
void drawBuiltIn(GlyphSource source, Treatment treatment, Advance advance, const Text& text, TextCoord& x, TextCoord& y,
                 int dx, int dy, int colour) {
    drawTextWith(source, treatment, advance, nullptr, text, x.value(), y.value(), dx, dy, colour);
    x.writeBack();
    y.writeBack();
}

}  // namespace

void drawText8x8(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Rom8x8, Treatment::Plain, Advance::Fixed, text, x, y, dx, dy, colour);
}
void drawText8x14(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Adapter8x14, Treatment::Plain, Advance::Fixed, text, x, y, dx, dy, colour);
}
void drawText8x8Tall(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Rom8x8, Treatment::Tall, Advance::Fixed, text, x, y, dx, dy, colour);
}
// dx is not doubled for the caller: the cells are sixteen pixels wide and overlap when dx is below
// 16.
void drawText8x14Wide(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Adapter8x14, Treatment::Wide, Advance::Fixed, text, x, y, dx, dy, colour);
}
void drawText8x14WideStep3(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Adapter8x14, Treatment::WideStep3, Advance::Fixed, text, x, y, dx, dy, colour);
}
void drawText8x8Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Rom8x8, Treatment::Plain, Advance::Proportional, text, x, y, dx, dy, colour);
}
void drawText8x14Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Adapter8x14, Treatment::Plain, Advance::Proportional, text, x, y, dx, dy, colour);
}
void drawText8x8TallProp(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Rom8x8, Treatment::Tall, Advance::Proportional, text, x, y, dx, dy, colour);
}
void drawText8x8WideTallProp(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Rom8x8, Treatment::WideTall, Advance::Proportional, text, x, y, dx, dy, colour);
}
void drawText8x14WideStep3Prop(const Text& text, TextCoord x, TextCoord y, int dx, int dy, int colour) {
    drawBuiltIn(GlyphSource::Adapter8x14, Treatment::WideStep3, Advance::Proportional, text, x, y, dx, dy, colour);
}

void drawText16x24(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y, int dx,
                   int dy, int colour) {
    // A short block draws nothing and leaves x and y where they were.
    if (block.size() < static_cast<size_t>(kFontBlockWords)) return;
    drawTextWith(GlyphSource::FontFile16x24, Treatment::Plain, Advance::Fixed, block.data(), text, x, y, dx, dy,
                 colour);
}

void drawText16x24Prop(const std::vector<std::uint16_t>& block, const Text& text, std::int16_t& x, std::int16_t& y,
                       int dx, int dy, int colour) {
    // Here the size matters up to the last word: the bearing of code 255 is word 6144 + 255 =
    // 6399.
    if (block.size() < static_cast<size_t>(kFontBlockWords)) return;
    drawTextWith(GlyphSource::FontFile16x24, Treatment::Plain, Advance::Proportional, block.data(), text, x, y, dx, dy,
                 colour);
}

// The order decides what shows where the copies overlap: dark grey covers white, and `colour`
// covers both.
void drawEmbossedText(const Text& text, int x, int y, int colour) {
    drawText8x8WideTallProp(text, x - 1, y - 1, 20, 0, 15);
    drawText8x8WideTallProp(text, x + 1, y + 1, 20, 0, 8);
    drawText8x8WideTallProp(text, x, y, 20, 0, colour);
}

}  // namespace vp
