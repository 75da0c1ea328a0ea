// Finding one byte again and again in a line, eight bytes at a time: the
// reader splits every line of a long history at its separators, and a call
// of memchr a field would cost more than the field.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vp::history {

namespace scan {

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow = 0x7F7F7F7F7F7F7F7Full;
// Bytes in memory order are a word's from its low end.
constexpr bool kWords = std::endian::native == std::endian::little;

// The top bit of each byte of the eight at `p` that is `c`, exactly.
inline std::uint64_t marks(const char* p, char c) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));  // the byte sought is 0
    return ~(((x & kLow) + kLow) | x | kLow);
}

inline size_t firstMarked(std::uint64_t marks) { return static_cast<size_t>(std::countr_zero(marks)) / 8; }

}  // namespace scan

// Calls found(i) with the index of each `c` in `bytes`, in order, while it
// returns true.
template <class Found>
void forEachByte(std::string_view bytes, char c, Found found) {
    size_t at = 0;
    for (; scan::kWords && at + 8 <= bytes.size(); at += 8)
        for (std::uint64_t m = scan::marks(bytes.data() + at, c); m != 0; m &= m - 1)
            if (!found(at + scan::firstMarked(m))) return;
    for (; at < bytes.size(); ++at)
        if (bytes[at] == c && !found(at)) return;
}

// The index of the n-th `c` (from 1) in `bytes`, or npos.  The marks of a
// word are counted without a branch a byte (and without a count
// instruction, which the baseline processor lacks).
inline size_t findNth(std::string_view bytes, char c, int n) {
    size_t at = 0;
#if defined(__SSE2__)
    // Sixteen at a time where the processor has it (every x86-64 does).
    const __m128i sought = _mm_set1_epi8(c);
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        for (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, sought))); m != 0; m &= m - 1)
            if (--n == 0) return at + static_cast<size_t>(std::countr_zero(m));
    }
#endif
    for (; scan::kWords && at + 8 <= bytes.size(); at += 8) {
        std::uint64_t m = scan::marks(bytes.data() + at, c);
        const int count = static_cast<int>(((m >> 7) * scan::kOnes) >> 56);
        if (count < n) {
            n -= count;
            continue;
        }
        while (--n > 0) m &= m - 1;
        return at + scan::firstMarked(m);
    }
    for (; at < bytes.size(); ++at)
        if (bytes[at] == c && --n == 0) return at;
    return std::string_view::npos;
}

}  // namespace vp::history
