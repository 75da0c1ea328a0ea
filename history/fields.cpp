#include "history/fields.h"

#include <algorithm>

namespace vp::history {

RecordSplitter::Field& RecordSplitter::next() {
    if (count_ == fields_.size()) fields_.emplace_back();
    Field& f = fields_[count_++];
    f.owned = false;
    return f;
}

RecordSplitter::Result RecordSplitter::split(std::string_view all, size_t start, bool atEnd) {
    count_ = 0;
    const size_t limit = start + kLongestRecord;
    // Only as far as a record may reach: what lies beyond is never looked at.
    const std::string_view bytes = all.substr(0, std::min(all.size(), limit));
    const size_t n = bytes.size();
    // What it means to reach the end of `bytes` before the record's end.
    const Result cut = n == limit ? Result::Bad : atEnd ? Result::Whole : Result::Short;
    size_t i = start;
    for (;;) {
        Field& f = next();
        f.begin = i;
        if (i < n && bytes[i] == '"') {
            size_t close = i + 1;
            bool doubled = false;
            for (;;) {
                close = bytes.find('"', close);
                if (close == std::string_view::npos) return cut == Result::Short ? cut : Result::Bad;
                // The quote at the end may be the first of a doubled one.
                if (close + 1 == n && cut != Result::Whole) return cut;
                if (close + 1 == n || bytes[close + 1] != '"') break;
                doubled = true;
                close += 2;
            }
            f.text = bytes.substr(i + 1, close - i - 1);
            if (doubled) {
                f.own.clear();
                for (size_t k = 0; k < f.text.size(); ++k) {
                    f.own += f.text[k];
                    if (f.text[k] == '"') ++k;
                }
                f.owned = true;
            }
            i = f.end = close + 1;
            if (i < n && bytes[i] == '\r') {
                if (i + 1 == n && cut != Result::Whole) return cut;
                if (i + 1 < n && bytes[i + 1] != '\n') return Result::Bad;
                ++i;
            }
            // After the closing quote only a separator or the line end.
            if (i < n && bytes[i] != ';' && bytes[i] != '\n') return Result::Bad;
        } else {
            size_t to = i;
            while (to < n && bytes[to] != ';' && bytes[to] != '\n') ++to;
            i = f.end = to;
            if (to > f.begin && bytes[to - 1] == '\r' && (to == n || bytes[to] == '\n')) --f.end;
            f.text = bytes.substr(f.begin, f.end - f.begin);
        }
        if (i == n) {
            if (cut != Result::Whole) return cut;
            end_ = n;
            return Result::Whole;
        }
        if (bytes[i] == '\n') {
            end_ = i + 1;
            return Result::Whole;
        }
        ++i;  // a separator
    }
}

bool startsLikeFormula(std::string_view s) {
    return !s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos;
}

std::string encodeField(std::string_view text, bool free) {
    std::string s = free && startsLikeFormula(text) ? "'" + std::string(text) : std::string(text);
    // A field that starts like a byte-order mark is quoted too: at the start
    // of a line the reader would take the mark for the file's.
    if (s.find_first_of(";\"\r\n") == std::string::npos && s.compare(0, kByteOrderMark.size(), kByteOrderMark) != 0)
        return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string_view unmarked(std::string_view s) {
    if (s.size() >= 2 && s[0] == '\'' && startsLikeFormula(s.substr(1))) return s.substr(1);
    return s;
}

}  // namespace vp::history
