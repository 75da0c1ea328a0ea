#include "history/history.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "history/scan.h"

namespace vp::history {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field that starts with a byte-order mark is quoted too: at the start of
// a line the reader would take the mark for the file's.
bool needsQuotes(std::string_view s) {
    return s.find_first_of(";\"\r\n") != std::string_view::npos || s.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

bool startsLikeFormula(std::string_view s) { return !s.empty() && std::strchr("=+-@", s.front()) != nullptr; }

std::string number(long long v) { return std::to_string(v); }

// The fields of one record: a plain field as it stands in the bytes, a
// quoted one taken out of its quotes into a string of its own.  The
// strings are kept from record to record, so that a long history is read
// without an allocation a field.
class Fields {
public:
    void clear() { count_ = 0; }
    void plain(std::string_view text) {
        Field& f = next();
        f.text = text;
        f.quoted = false;
    }
    std::string& quoted() {
        Field& f = next();
        f.own.clear();
        f.quoted = true;
        return f.own;
    }
    size_t size() const { return count_; }
    std::string_view operator[](size_t i) const { return all_[i].quoted ? all_[i].own : all_[i].text; }

private:
    struct Field {
        std::string_view text;
        std::string own;
        bool quoted = false;
    };
    Field& next() {
        if (count_ == all_.size()) all_.emplace_back();
        return all_[count_++];
    }
    std::vector<Field> all_;
    size_t count_ = 0;
};

// No record of this file is near this long; a quote that opens a longer
// one was never closed, and only its first line is damaged.  Without the
// bound, one stray quote would hold the rest of the file in memory until
// the reader knows.
constexpr size_t kLongestRecord = 1 << 16;

enum class Split {
    Whole,
    Bad,    // a quote not closed properly
    Short,  // the record may go on in bytes not yet there
};

// One record's fields, split at the separators outside quotes; for a
// whole one, `end` is where the next record starts (a bad one costs only
// its first line).  Unless `atEnd`, the bytes stop where more may follow,
// and a record that reaches their end is Short.
Split splitRecord(std::string_view bytes, size_t start, bool atEnd, Fields& fields, size_t& end) {
    fields.clear();
    size_t i = start;
    const size_t n = bytes.size();
    for (;;) {
        if (i < n && bytes[i] == '"') {
            std::string& field = fields.quoted();
            ++i;
            for (;;) {
                if (i - start > kLongestRecord) return Split::Bad;
                if (i >= n) return atEnd ? Split::Bad : Split::Short;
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
            if (i < n && bytes[i] != ';' && bytes[i] != '\r' && bytes[i] != '\n') return Split::Bad;
        } else {
            // A plain scan: find_first_of asks memchr once a character.
            size_t to = i;
            while (to < n && bytes[to] != ';' && bytes[to] != '\n') ++to;
            std::string_view field = bytes.substr(i, to - i);
            i = to;
            if (!field.empty() && field.back() == '\r' && (i >= n || bytes[i] == '\n')) field.remove_suffix(1);
            fields.plain(field);
        }
        if (i >= n && !atEnd) return Split::Short;
        if (i < n && bytes[i] == ';') {
            ++i;
            continue;
        }
        if (i < n && bytes[i] == '\r') ++i;
        if (i >= n && !atEnd) return Split::Short;  // a line end may follow
        if (i < n && bytes[i] == '\n') ++i;
        end = i;
        return Split::Whole;
    }
}

// A line without a quote, split as splitRecord would, in one pass over it.
void splitLine(std::string_view line, Fields& fields) {
    fields.clear();
    size_t start = 0;
    forEachByte(line, ';', [&](size_t at) {
        fields.plain(line.substr(start, at - start));
        start = at + 1;
        return true;
    });
    std::string_view last = line.substr(start);
    if (!last.empty() && last.back() == '\n') last.remove_suffix(1);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    fields.plain(last);
}

bool toInt(std::string_view s, long long lo, long long hi, int& out) {
    long long v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool toTenths(std::string_view s, int& out) {
    const size_t sep = s.find_first_of(",.");
    int whole = 0, tenth = 0;
    if (sep == std::string_view::npos) {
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

std::string_view unformula(std::string_view s) {
    if (s.size() >= 2 && s[0] == '\'' && startsLikeFormula(s.substr(1))) return s.substr(1);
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

struct LineReader::State {
    Line line;
    Wanted wanted;
    size_t columns = kColumnCount;  // until a header says otherwise
    Fields fields;
    Row row;
    std::string kept;   // the start of a record that is not yet whole
    size_t enough = 0;  // the size at which `kept` is read again

    // Reads the records of `bytes` and returns where the first one that
    // may not yet be whole starts (all of them, `atEnd`).
    size_t consume(std::string_view bytes, bool atEnd);
};

size_t LineReader::State::consume(std::string_view bytes, bool atEnd) {
    const size_t n = bytes.size();
    // The next quote: a line before it is a record of its own.
    size_t quote = bytes.find('"');
    size_t pos = 0;
    while (pos < n) {
        const size_t from = pos;
        if (!atEnd && n - pos < kByteOrderMark.size()) return from;  // it may be the start of a mark
        // Asked of every line: the first byte first, before a call.
        if (bytes[pos] == kByteOrderMark[0] && bytes.compare(pos, kByteOrderMark.size(), kByteOrderMark) == 0)
            pos += kByteOrderMark.size();
        const size_t lineEnd = bytes.find('\n', pos);
        if (lineEnd == std::string_view::npos && !atEnd) return from;
        const size_t physicalEnd = lineEnd == std::string_view::npos ? n : lineEnd + 1;
        if (quote < from) quote = bytes.find('"', from);
        const bool ownRecord = quote >= physicalEnd;
        if (wanted && ownRecord) {
            const bool header = pos < n && bytes[pos] == 'S' && bytes.compare(pos, 6, "Spiel;") == 0;
            if (!header && !wanted(bytes.substr(from, physicalEnd - from))) {
                pos = physicalEnd;
                continue;
            }
        }
        size_t end = physicalEnd;
        Split split = Split::Bad;
        if (pos < n && ownRecord) {
            splitLine(bytes.substr(pos, physicalEnd - pos), fields);
            split = Split::Whole;
        } else if (pos < n) {
            split = splitRecord(bytes, pos, atEnd, fields, end);
        }
        if (split == Split::Short) return from;
        const bool whole = split == Split::Whole;
        if (pos >= n || (whole && fields.size() == 1 && fields[0].empty())) {
            line(LineKind::Blank, nullptr, bytes.substr(from, (pos >= n ? pos : end) - from));
            pos = pos >= n ? pos : end;
            continue;
        }
        if (whole && fields[0] == kColumns[0] && fields.size() >= kColumnCount) {
            columns = fields.size();
            line(LineKind::Header, nullptr, bytes.substr(from, end - from));
            pos = end;
            continue;
        }
        // A later version's header may name more columns; its lines and
        // those of this version both count.
        if (whole && (fields.size() == columns || fields.size() == kColumnCount) && toRow(fields, row)) {
            line(LineKind::Row, &row, bytes.substr(from, end - from));
            pos = end;
            continue;
        }
        // A damaged line costs only itself: a stray quote must not swallow
        // the good lines after it.
        line(LineKind::Damaged, nullptr, bytes.substr(from, physicalEnd - from));
        pos = physicalEnd;
    }
    return n;
}

LineReader::LineReader(Line line, Wanted wanted) : state_(std::make_unique<State>()) {
    state_->line = std::move(line);
    state_->wanted = std::move(wanted);
}

LineReader::~LineReader() = default;

void LineReader::feed(std::string_view more) {
    State& s = *state_;
    while (!more.empty()) {
        if (s.kept.empty()) {
            // Read where the bytes are; only an unfinished record is kept.
            s.kept.assign(more.substr(s.consume(more, false)));
            s.enough = 0;
            return;
        }
        // The kept record gets the rest of its line, and is read again only
        // once it has as many bytes as `enough`: one that runs on over many
        // lines (a quote that never closes) costs time in proportion to
        // its length, not to its length times its pieces.
        const size_t lf = more.find('\n');
        size_t take = lf == std::string_view::npos ? more.size() : lf + 1;
        if (s.kept.size() + take < s.enough) take = std::min(more.size(), s.enough - s.kept.size());
        s.kept.append(more.substr(0, take));
        more.remove_prefix(take);
        if (s.kept.size() < s.enough) return;  // all of `more` is kept
        s.kept.erase(0, s.consume(s.kept, false));
        s.enough = 2 * s.kept.size();
    }
}

void LineReader::finish() {
    State& s = *state_;
    s.consume(s.kept, true);
    s.kept.clear();
}

void forEachLine(std::string_view bytes, const std::function<void(LineKind, const Row*, std::string_view)>& line) {
    LineReader reader(line);
    reader.feed(bytes);
    reader.finish();
}

ReadCounts readHistory(const Pieces& pieces, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view)>& damaged, const LineReader::Wanted& wanted) {
    ReadCounts counts;
    LineReader reader(
        [&](LineKind kind, const Row* r, std::string_view raw) {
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
        },
        wanted);
    pieces([&](std::string_view piece) { reader.feed(piece); });
    reader.finish();
    return counts;
}

ReadCounts readHistory(std::string_view bytes, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view)>& damaged) {
    return readHistory([&](const auto& piece) { piece(bytes); }, row, damaged);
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
