// Small references written from the game's rules, for tests that must not
// read the game's own tables or formulas back: the random generator and
// its reseed, the four operand pickers, and the music notation's notes and
// lengths.  None of them calls game code.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vp::ref {

// ------------------------------------------------------------ generator

// 24-bit state; each draw: state = (state * 214013 + 2531011) mod 2^24,
// returning state / 2^24.  The reseed sets bits 8-23 to the exclusive or
// of the two most significant 16-bit words of the clock reading widened to
// a double, and keeps bits 0-7.
struct Generator {
    std::uint32_t state = 327680;

    double next() {
        state = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 214013u + 2531011u) % (1u << 24));
        return state / 16777216.0;
    }
    void reseed(float clock) {
        const double wide = clock;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &wide, sizeof bits);
        const auto top = static_cast<std::uint32_t>(bits >> 48) & 0xFFFFu;
        const auto second = static_cast<std::uint32_t>(bits >> 32) & 0xFFFFu;
        state = ((top ^ second) << 8) | (state & 0xFFu);
    }
};

// A state from which the next draw gives INT(r * count) + 1 = n.
inline std::uint32_t stateDrawing(int n, int count) {
    for (std::uint32_t s = 0;; ++s) {
        Generator g{s};
        if (static_cast<int>(std::floor(g.next() * count)) + 1 == n) return s;
    }
}

// --------------------------------------------------------------- pickers

struct Pair {
    int a = 0, b = 0;
    bool operator==(const Pair&) const = default;
};

inline int drawUpTo(Generator& g, double m) { return static_cast<int>(std::floor(g.next() * m + 1)); }
inline int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

inline Pair addition(Generator& g, float clock, int m) {
    g.reseed(clock);
    const int a = drawUpTo(g, m);
    return {a, drawUpTo(g, m - a)};
}

inline Pair subtraction(Generator& g, float clock, int m) {
    g.reseed(clock);
    Pair p{drawUpTo(g, m), drawUpTo(g, m)};
    if (p.a < p.b) std::swap(p.a, p.b);
    return p;
}

// `attempts` counts the draws, so that a case can be chosen for its retry.
inline Pair division(Generator& g, float clock, int m, int* attempts = nullptr) {
    const int limit = m < 100 ? m : m < 1000 ? m / 4 : m / 10;
    for (int n = 1;; ++n) {
        g.reseed(clock);
        Pair p{drawUpTo(g, m), drawUpTo(g, limit)};
        if (p.a < p.b) std::swap(p.a, p.b);
        p.a = roundEven(static_cast<double>(p.a) / p.b) * p.b;
        if (p.a < 10 || (p.a != p.b && p.a != 2 * p.b)) {
            if (attempts) *attempts = n;
            return p;
        }
    }
}

inline Pair multiplication(Generator& g, float clock, int m, int* variant = nullptr) {
    const int k = static_cast<int>(std::floor(std::sqrt(m)));
    g.reseed(clock);
    const int v = drawUpTo(g, 3);
    Pair p{drawUpTo(g, k), drawUpTo(g, k)};
    if (v == 2) p.a = roundEven(p.a + std::sqrt(m - p.a * p.b));
    if (v == 3) p.b = roundEven(p.b + std::sqrt(m - p.a * p.b));
    if (variant) *variant = v;
    return p;
}

// ----------------------------------------------------------------- music

struct Note {
    double hz = 0;  // 0: a rest
    double seconds = 0;
};

// What a string leaves for the next one.  Unset values (0, -1) make a note
// that needs them an error, so a test cannot lean on a start value that
// the rules do not give.
struct MusicState {
    int tempo = 0;
    int length = 0;
    int octave = -1;
    bool foreground = true;
};

// Notes A-G with + or - and an optional length, each dot half as long
// again; N n (0 a rest); O n, > and <; L n; P n; T n (quarter notes per
// minute); MB and MF.  Letters in either case, blanks ignored everywhere.
// Length L lasts 4/L quarter notes.  Note number 12 * octave + semitone + 1,
// where number 46 (the A of octave 3) is 440 Hz.
inline std::vector<Note> notes(const std::string& music, MusicState& s) {
    std::string t;
    for (char c : music)
        if (c != ' ') t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    size_t i = 0;
    auto number = [&](int fallback) {
        if (i >= t.size() || t[i] < '0' || t[i] > '9') return fallback;
        int v = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = 10 * v + (t[i++] - '0');
        return v;
    };
    auto seconds = [&](int length) {
        if (s.tempo <= 0 || length <= 0) throw std::logic_error("a note before its tempo or length: " + music);
        double d = 4.0 / length * 60.0 / s.tempo;
        while (i < t.size() && t[i] == '.') {
            d *= 1.5;
            ++i;
        }
        return d;
    };
    auto pitch = [](int n) { return n == 0 ? 0.0 : 440.0 * std::pow(2.0, (n - 46) / 12.0); };
    std::vector<Note> out;
    while (i < t.size()) {
        const char c = t[i++];
        if (c >= 'A' && c <= 'G') {
            static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};
            if (s.octave < 0) throw std::logic_error("a note before its octave: " + music);
            int n = 12 * s.octave + kSemitone[c - 'A'] + 1;
            if (i < t.size() && t[i] == '+') ++n, ++i;
            else if (i < t.size() && t[i] == '-') --n, ++i;
            const int length = number(s.length);
            out.push_back({pitch(n), seconds(length)});
        } else if (c == 'N') {
            const int n = number(0);
            out.push_back({pitch(n), seconds(s.length)});
        } else if (c == 'P') {
            const int length = number(0);
            out.push_back({0, seconds(length)});
        } else if (c == 'O') {
            s.octave = number(-1);
        } else if (c == '>') {
            ++s.octave;
        } else if (c == '<') {
            --s.octave;
        } else if (c == 'L') {
            s.length = number(0);
        } else if (c == 'T') {
            s.tempo = number(0);
        } else if (c == 'M' && i < t.size()) {
            s.foreground = t[i++] == 'F';
        } else {
            throw std::logic_error(std::string("not in the notation: ") + c);
        }
    }
    return out;
}

}  // namespace vp::ref
