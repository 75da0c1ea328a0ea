// The music-macro notation: notes A-G with sharps, flats, lengths and dots,
// N (note numbers), O, < and > (octaves), L (default length), P (rests),
// T (tempo), MF/MB (foreground/background) and the articulations MN, ML,
// MS.  Letters in either case; blanks are ignored everywhere.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/music.h"

namespace platform {

namespace {

class Reader {
public:
    explicit Reader(const Text& t) : text_(t) {}

    // Next significant character, upper-cased; 0 at the end.
    char peek() {
        skipBlanks();
        return pos_ < text_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_]))) : 0;
    }
    char next() {
        char c = peek();
        if (c) ++pos_;
        return c;
    }
    // A decimal number, or -1 if none follows.  Saturates instead of
    // overflowing on absurdly long digit runs.
    long number() {
        skipBlanks();
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) return -1;
        long v = 0;
        while (true) {
            skipBlanks();
            if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) break;
            v = std::min(v * 10 + (text_[pos_] - '0'), 1000000L);
            ++pos_;
        }
        return v;
    }
    int dots() {
        int n = 0;
        while (peek() == '.') {
            ++pos_;
            ++n;
        }
        return n;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    const Text& text_;
    size_t pos_ = 0;
};

// Note numbers count from the lowest C (1) in semitones; the A of octave 3
// is 440 Hz, number 46.
double noteFrequency(int number) { return 440.0 * std::pow(2.0, (number - 46) / 12.0); }

}  // namespace

std::vector<ParsedNote> parseMusic(const Text& music, MusicSettings& s) {
    std::vector<ParsedNote> out;
    Reader r(music);

    auto emit = [&](int noteNumber, long length, int dots) {
        if (length < 1 || length > 64) length = s.length;
        double seconds = (4.0 / static_cast<double>(length)) * (60.0 / s.tempo);
        for (int i = 0; i < dots && i < 8; ++i) seconds *= 1.5;
        ParsedNote n;
        n.totalSeconds = seconds;
        if (noteNumber > 0) {
            n.frequency = noteFrequency(noteNumber);
            n.soundSeconds = seconds * s.articulationEighths / 8.0;
        }
        out.push_back(n);
    };

    static const int kOffsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    for (char c = r.next(); c; c = r.next()) {
        // clang-format off
        switch (c) {
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            int n = s.octave * 12 + kOffsets[c - 'A'] + 1;
            char m = r.peek();
            if (m == '+' || m == '#') { r.next(); ++n; }
            else if (m == '-') { r.next(); --n; }
            n = std::clamp(n, 1, 84);
            long len = r.number();
            emit(n, len < 0 ? s.length : len, r.dots());
            break;
        }
        case 'N': {
            long n = r.number();
            int d = r.dots();
            if (n >= 0 && n <= 84) emit(static_cast<int>(n), s.length, d);
            break;
        }
        case 'O': {
            long o = r.number();
            if (o >= 0 && o <= 6) s.octave = static_cast<int>(o);
            break;
        }
        case '>': if (s.octave < 6) ++s.octave; break;
        case '<': if (s.octave > 0) --s.octave; break;
        case 'L': {
            long l = r.number();
            if (l >= 1 && l <= 64) s.length = static_cast<int>(l);
            break;
        }
        case 'P': {
            long l = r.number();
            int d = r.dots();
            if (l >= 1 && l <= 64) emit(0, l, d);
            break;
        }
        case 'T': {
            long t = r.number();
            if (t >= 32 && t <= 255) s.tempo = static_cast<int>(t);
            break;
        }
        case 'M': {
            char m = r.next();
            if (m == 'B') s.foreground = false;
            else if (m == 'F') s.foreground = true;
            else if (m == 'N') s.articulationEighths = 7;
            else if (m == 'L') s.articulationEighths = 8;
            else if (m == 'S') s.articulationEighths = 6;
            break;
        }
        default:
            break;  // anything else is not music: skipped
        }
    }
    // clang-format on
    return out;
}

}  // namespace platform
