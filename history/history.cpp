#include "history/history.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace vp::history {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool needsQuotes(std::string_view s) { return s.find_first_of(";\"\r\n") != std::string_view::npos; }

bool startsLikeFormula(std::string_view s) { return !s.empty() && std::strchr("=+-@", s.front()) != nullptr; }

std::string number(long long v) { return std::to_string(v); }

// The fields of one record.  Their strings are kept from record to record,
// so that a long history is read without an allocation a field.
class Fields {
public:
    void clear() { count_ = 0; }
    std::string& next() {
        if (count_ == all_.size()) all_.emplace_back();
        std::string& f = all_[count_++];
        f.clear();
        return f;
    }
    size_t size() const { return count_; }
    const std::string& operator[](size_t i) const { return all_[i]; }

private:
    std::vector<std::string> all_;
    size_t count_ = 0;
};

// One record's fields, split at the separators outside quotes.  `end` is
// where the next record starts; false if a quote is not closed properly.
bool splitRecord(std::string_view bytes, size_t start, Fields& fields, size_t& end) {
    fields.clear();
    size_t i = start;
    const size_t n = bytes.size();
    for (;;) {
        std::string& field = fields.next();
        if (i < n && bytes[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    end = n;
                    return false;
                }
                if (bytes[i] == '"') {
                    if (i + 1 < n && bytes[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes[i++];
            }
            // After a closing quote only a separator or the line end.
            if (i < n && bytes[i] != ';' && bytes[i] != '\r' && bytes[i] != '\n') {
                const size_t lf = bytes.find('\n', i);
                end = lf == std::string_view::npos ? n : lf + 1;
                return false;
            }
        } else {
            // A plain scan: find_first_of asks memchr once a character.
            size_t to = i;
            while (to < n && bytes[to] != ';' && bytes[to] != '\n') ++to;
            field.assign(bytes.substr(i, to - i));
            i = to;
            if (!field.empty() && field.back() == '\r' && (i >= n || bytes[i] == '\n')) field.pop_back();
        }
        if (i < n && bytes[i] == ';') {
            ++i;
            continue;
        }
        if (i < n && bytes[i] == '\r') ++i;
        if (i < n && bytes[i] == '\n') ++i;
        end = i;
        return true;
    }
}

bool toInt(const std::string& s, long long lo, long long hi, int& out) {
    long long v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool toTenths(const std::string& s, int& out) {
    const size_t sep = s.find_first_of(",.");
    int whole = 0, tenth = 0;
    if (sep == std::string::npos) {
        if (!toInt(s, 0, 100000000, whole)) return false;
    } else {
        if (sep + 2 != s.size() || !toInt(s.substr(0, sep), 0, 100000000, whole) || s[sep + 1] < '0' ||
            s[sep + 1] > '9')
            return false;
        tenth = s[sep + 1] - '0';
    }
    out = whole * 10 + tenth;
    return true;
}

std::string unformula(const std::string& s) {
    if (s.size() >= 2 && s[0] == '\'' && startsLikeFormula(std::string_view(s).substr(1))) return s.substr(1);
    return s;
}

bool toRow(const Fields& f, Row& r) {
    constexpr long long kBig = 1000000000;
    if (f[0].empty() || f[1].empty()) return false;
    r.game = f[0];
    r.date = f[1];
    if (!toInt(f[2], 1, 2, r.player) || !toInt(f[3], 1, 4, r.task)) return false;
    r.name = unformula(f[4]);
    r.opponent = unformula(f[5]);
    if (!toInt(f[6], -kBig, kBig, r.maximum)) return false;
    if (f[7] != "N" && f[7] != "L1" && f[7] != "L2") return false;
    r.mode = f[7];
    if (f[8].size() != 1 || std::strchr("+-:*", f[8][0]) == nullptr) return false;
    r.op = f[8][0];
    if (!toInt(f[9], -kBig, kBig, r.first) || !toInt(f[10], -kBig, kBig, r.second) ||
        !toInt(f[11], -kBig, kBig, r.result))
        return false;
    r.answered = !f[12].empty();
    r.answer = 0;
    if (r.answered && !toInt(f[12], -kBig, kBig, r.answer)) return false;
    if (f[13] != "0" && f[13] != "1") return false;
    r.right = f[13] == "1";
    if (!toTenths(f[14], r.tenths)) return false;
    if (f[15] != "gewonnen" && f[15] != "verloren" && f[15] != "unentschieden") return false;
    r.outcome = f[15];
    return true;
}

}  // namespace

std::string encodeField(std::string_view text, bool isName) {
    std::string s = isName && startsLikeFormula(text) ? "'" + std::string(text) : std::string(text);
    if (!needsQuotes(s)) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string headerLine() {
    std::string line(kByteOrderMark);
    for (int i = 0; i < kColumnCount; ++i) line += (i ? ";" : "") + std::string(kColumns[i]);
    return line + "\r\n";
}

std::string encodeRow(const Row& r) {
    const std::string fields[kColumnCount] = {
        encodeField(r.game),
        encodeField(r.date),
        number(r.player),
        number(r.task),
        encodeField(r.name, true),
        encodeField(r.opponent, true),
        number(r.maximum),
        encodeField(r.mode),
        std::string(1, r.op),
        number(r.first),
        number(r.second),
        number(r.result),
        r.answered ? number(r.answer) : std::string(),
        r.right ? "1" : "0",
        number(r.tenths / 10) + "," + number(r.tenths % 10),
        encodeField(r.outcome),
    };
    std::string line;
    for (int i = 0; i < kColumnCount; ++i) line += (i ? ";" : "") + fields[i];
    return line + "\r\n";
}

void forEachLine(std::string_view bytes, const std::function<void(LineKind, const Row*, std::string_view)>& line) {
    size_t columns = kColumnCount;  // until a header says otherwise
    Fields fields;
    Row r;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t from = pos;
        if (bytes.compare(pos, kByteOrderMark.size(), kByteOrderMark) == 0) pos += kByteOrderMark.size();
        const size_t lineEnd = bytes.find('\n', pos);
        const size_t physicalEnd = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
        size_t end = physicalEnd;
        const bool split = pos < bytes.size() && splitRecord(bytes, pos, fields, end);
        if (pos >= bytes.size() || (split && fields.size() == 1 && fields[0].empty())) {
            line(LineKind::Blank, nullptr, bytes.substr(from, (pos >= bytes.size() ? pos : end) - from));
            pos = pos >= bytes.size() ? pos : end;
            continue;
        }
        if (split && fields[0] == kColumns[0] && fields.size() >= kColumnCount) {
            columns = fields.size();
            line(LineKind::Header, nullptr, bytes.substr(from, end - from));
            pos = end;
            continue;
        }
        // A later version's header may name more columns; its lines and
        // those of this version both count.
        if (split && (fields.size() == columns || fields.size() == kColumnCount) && toRow(fields, r)) {
            line(LineKind::Row, &r, bytes.substr(from, end - from));
            pos = end;
            continue;
        }
        // A damaged line costs only itself: a stray quote must not swallow
        // the good lines after it.
        line(LineKind::Damaged, nullptr, bytes.substr(from, physicalEnd - from));
        pos = physicalEnd;
    }
}

ReadCounts readHistory(std::string_view bytes, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view)>& damaged) {
    ReadCounts counts;
    forEachLine(bytes, [&](LineKind kind, const Row* r, std::string_view raw) {
        if (kind == LineKind::Row) {
            ++counts.rows;
            row(*r);
        } else if (kind == LineKind::Damaged) {
            ++counts.damaged;
            if (!damaged) return;
            if (raw.substr(0, kByteOrderMark.size()) == kByteOrderMark) raw.remove_prefix(kByteOrderMark.size());
            while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
            damaged(raw);
        }
    });
    return counts;
}

namespace {

// The fields of a line, also a damaged one: where each starts and ends
// and what it says.  An unclosed quote runs to the end of the line.
struct Span {
    size_t begin = 0, end = 0;
    std::string value;
};

std::vector<Span> looseFields(std::string_view line) {
    std::vector<Span> spans;
    size_t i = line.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    size_t n = line.size();
    while (n > i && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    for (;;) {
        Span f;
        f.begin = i;
        if (i < n && line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"' && i + 1 < n && line[i + 1] == '"') {
                    f.value += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    f.value += line[i++];
                }
            }
        }
        while (i < n && line[i] != ';') f.value += line[i++];
        f.end = i;
        spans.push_back(std::move(f));
        if (i >= n) return spans;
        ++i;
    }
}

constexpr size_t kOpponentField = 5;

}  // namespace

bool lineHoldsName(std::string_view line, std::string_view name) {
    for (const Span& f : looseFields(line))
        if (f.value == name || unformula(f.value) == name) return true;
    return false;
}

std::string withoutOpponent(std::string_view line) {
    const std::vector<Span> fields = looseFields(line);
    if (fields.size() <= kOpponentField) return std::string(line);
    const Span& f = fields[kOpponentField];
    return std::string(line.substr(0, f.begin)) + std::string(line.substr(f.end));
}

}  // namespace vp::history
