#include "history/history.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "history/calendar.h"

namespace vp::history {

namespace {

constexpr std::string_view kModes[] = {"N", "L1", "L2"};                             // by Mode
constexpr std::string_view kOutcomes[] = {"gewonnen", "verloren", "unentschieden"};  // by Outcome

template <class Word, size_t N>
bool parseWord(std::string_view text, const std::string_view (&words)[N], Word& word) {
    const auto found = std::find(std::begin(words), std::end(words), text);
    if (found == std::end(words)) return false;
    word = static_cast<Word>(found - std::begin(words));
    return true;
}

std::string number(long long v) { return std::to_string(v); }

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
    int whole = 0;
    int tenth = 0;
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

// A name the game can have written: no control character, not beyond the
// bound (counted in characters, a UTF-8 sequence being one).
bool toName(std::string_view field, std::string& name) {
    const std::string_view s = unmarked(field);
    size_t characters = 0;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
        characters += (b & 0xC0) != 0x80;
    }
    if (characters > kLongestName) return false;
    name = s;
    return true;
}

bool toRow(const RecordSplitter& f, Row& r) {
    constexpr long long kBig = 1000000000;
    auto field = [&](Column c) { return f[at(c)]; };
    auto whole = [&](Column c, long long lo, long long hi, int& out) { return toInt(field(c), lo, hi, out); };
    if (!isGameId(field(Column::Game)) || !parseDate(field(Column::Date), r.instant, r.day)) return false;
    r.game = field(Column::Game);
    r.date = field(Column::Date);
    if (!whole(Column::Player, 1, 2, r.player) || !whole(Column::Task, 1, 4, r.task)) return false;
    if (!toName(field(Column::Name), r.name) || !toName(field(Column::Opponent), r.opponent)) return false;
    if (!whole(Column::Maximum, -kBig, kBig, r.maximum) || !parseMode(field(Column::Mode), r.mode)) return false;
    const std::string_view op = field(Column::Operator);
    if (op.size() != 1 || std::string_view("+-:*").find(op[0]) == std::string_view::npos) return false;
    r.op = op[0];
    if (!whole(Column::First, -kBig, kBig, r.first) || !whole(Column::Second, -kBig, kBig, r.second) ||
        !whole(Column::Result, -kBig, kBig, r.result))
        return false;
    r.answered = !field(Column::Answer).empty();
    r.answer = 0;
    if (r.answered && !whole(Column::Answer, -kBig, kBig, r.answer)) return false;
    const std::string_view right = field(Column::Right);
    if (right != "0" && right != "1") return false;
    r.right = right == "1";
    if (!toTenths(field(Column::Seconds), r.tenths) || !parseOutcome(field(Column::Outcome), r.outcome)) return false;
    // A normal game's line ends before Round, or leaves it empty where a
    // spreadsheet wrote it back with every column of the header.
    const std::string_view round = f.size() > at(Column::Round) ? field(Column::Round) : std::string_view();
    if (!round.empty() && round != kPracticeRound) return false;
    r.practice = !round.empty();
    return true;
}

bool isLetter(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;  // a byte of UTF-8 is part of a letter
}

}  // namespace

std::string_view modeText(Mode mode) { return kModes[at(mode)]; }
bool parseMode(std::string_view text, Mode& mode) { return parseWord(text, kModes, mode); }
std::string_view outcomeText(Outcome outcome) { return kOutcomes[static_cast<size_t>(outcome)]; }
bool parseOutcome(std::string_view text, Outcome& outcome) { return parseWord(text, kOutcomes, outcome); }

bool isGameId(std::string_view id) {
    constexpr std::string_view kForm = "S-dddddddd-dddddd-xxxxxxxx";
    if (id.size() != kForm.size()) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool digit = c >= '0' && c <= '9';
        if (kForm[i] == 'd' ? !digit : kForm[i] == 'x' ? !digit && !(c >= 'a' && c <= 'f') : c != kForm[i])
            return false;
    }
    return true;
}

bool parseDate(std::string_view s, long long& instant, int& localDay) {
    // Digits where the form has "d"; the offset's sign is asked apart.
    constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd";
    if (s.size() < kForm.size()) return false;
    std::array<int, 6> v{};  // year, month, day, hour, minute, second
    size_t part = 0;
    for (size_t i = 0; i < kForm.size(); ++i) {
        if (kForm[i] != 'd') {
            if (s[i] != kForm[i]) return false;
            ++part;
        } else if (s[i] < '0' || s[i] > '9') {
            return false;
        } else {
            v[part] = v[part] * 10 + (s[i] - '0');
        }
    }
    const auto [y, mo, d, h, mi, se] = v;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
    int offset = 0;
    const std::string_view zone = s.substr(kForm.size());
    if (zone != "Z") {
        auto digit = [&](size_t i) { return zone[i] >= '0' && zone[i] <= '9'; };
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || !digit(1) || !digit(2) ||
            !digit(4) || !digit(5))
            return false;
        const int minutes = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[4] - '0') * 10 + (zone[5] - '0');
        offset = minutes * 60 * (zone[0] == '-' ? -1 : 1);
    }
    localDay = daysFromCivil(y, mo, d);
    instant = static_cast<long long>(localDay) * 86400 + h * 3600 + mi * 60 + se - offset;
    return true;
}

platform::Utf8 headerLine() {
    std::string line(kByteOrderMark);
    for (size_t i = 0; i < kColumnCount; ++i) line += (i ? ";" : "") + std::string(kColumns[i]);
    return platform::Utf8(line + "\r\n");
}

platform::Utf8 encodeRow(const Row& r) {
    std::array<std::string, kColumnCount> f;
    const size_t columns = r.practice ? kColumnCount : kFirstColumns;
    f[at(Column::Game)] = encodeField(r.game, true);
    f[at(Column::Date)] = encodeField(r.date, true);
    f[at(Column::Player)] = number(r.player);
    f[at(Column::Task)] = number(r.task);
    f[at(Column::Name)] = encodeField(r.name, true);
    f[at(Column::Opponent)] = encodeField(r.opponent, true);
    f[at(Column::Maximum)] = number(r.maximum);
    f[at(Column::Mode)] = modeText(r.mode);
    f[at(Column::Operator)] = std::string(1, r.op);
    f[at(Column::First)] = number(r.first);
    f[at(Column::Second)] = number(r.second);
    f[at(Column::Result)] = number(r.result);
    f[at(Column::Answer)] = r.answered ? number(r.answer) : std::string();
    f[at(Column::Right)] = r.right ? "1" : "0";
    f[at(Column::Seconds)] = number(r.tenths / 10) + "," + number(r.tenths % 10);
    f[at(Column::Outcome)] = outcomeText(r.outcome);
    f[at(Column::Round)] = kPracticeRound;
    std::string line;
    for (size_t i = 0; i < columns; ++i) line += (i ? ";" : "") + f[i];
    return platform::Utf8(line + "\r\n");
}

// ---------------------------------------------------------------- reading

struct LineReader::State {
    Line line;
    Wanted wanted;
    size_t columns = kColumnCount;  // until a header says otherwise
    RecordSplitter fields;
    Row row;
    std::string kept;       // the start of a record that is not yet whole
    size_t enough = 0;      // the size at which `kept` is read again
    bool skipping = false;  // in the Rest of a line too long to be read

    // Reads the records of `bytes` and returns where the first one that
    // may not yet be whole starts (all of them, `atEnd`).
    size_t consume(std::string_view bytes, bool atEnd);
    // One record that is whole (or may be read as if it were); where the
    // next one starts.
    size_t record(std::string_view bytes, size_t from, size_t pos, size_t physicalEnd, bool atEnd, bool& isShort);
    // A line too long to be a record, from its start: as Damaged as much as
    // a record may be long, the rest of what is there as Rest.
    void tooLong(std::string_view start);
};

void LineReader::State::tooLong(std::string_view start) {
    line(LineKind::Damaged, nullptr, start.substr(0, kLongestRecord));
    const size_t lf = start.find('\n', kLongestRecord);
    const std::string_view rest =
        start.substr(kLongestRecord, lf == std::string_view::npos ? lf : lf + 1 - kLongestRecord);
    if (!rest.empty()) line(LineKind::Rest, nullptr, rest);
    skipping = lf == std::string_view::npos;
}

size_t LineReader::State::record(std::string_view bytes, size_t from, size_t pos, size_t physicalEnd, bool atEnd,
                                 bool& isShort) {
    const RecordSplitter::Result split = fields.split(bytes, pos, atEnd);
    isShort = split == RecordSplitter::Result::Short;
    if (isShort) return from;
    const bool whole = split == RecordSplitter::Result::Whole;
    const size_t end = whole ? fields.end() : physicalEnd;
    if (whole && fields.size() == 1 && fields[0].empty()) {
        line(LineKind::Blank, nullptr, bytes.substr(from, end - from));
        return end;
    }
    if (whole && fields[0] == kColumns[0] && fields.size() >= kFirstColumns) {
        columns = fields.size();
        line(LineKind::Header, nullptr, bytes.substr(from, end - from));
        return end;
    }
    // Under any header a normal game's line and a practice round's count,
    // and so do the lines of a later version's header with more columns.
    const size_t count = fields.size();
    if (whole && (count == columns || count == kFirstColumns || count == kColumnCount)) {
        // Only about a record of one line: one that runs over line ends
        // may be a damaged first line with good lines after it.
        if (wanted && end == physicalEnd && !wanted(unmarked(fields[at(Column::Name)]))) return end;
        if (toRow(fields, row)) {
            line(LineKind::Row, &row, bytes.substr(from, end - from));
            return end;
        }
    }
    // A damaged line costs only itself: a stray quote must not swallow
    // the good lines after it.
    line(LineKind::Damaged, nullptr, bytes.substr(from, physicalEnd - from));
    return physicalEnd;
}

size_t LineReader::State::consume(std::string_view bytes, bool atEnd) {
    const size_t n = bytes.size();
    size_t pos = 0;
    while (pos < n) {
        const size_t from = pos;
        if (!atEnd && n - pos < kByteOrderMark.size()) return from;  // it may be the start of a mark
        if (bytes.compare(pos, kByteOrderMark.size(), kByteOrderMark) == 0) pos += kByteOrderMark.size();
        const size_t lineEnd = bytes.find('\n', pos);
        const size_t physicalEnd = lineEnd == std::string_view::npos ? n : lineEnd + 1;
        if (physicalEnd - from > kLongestRecord) {
            tooLong(bytes.substr(from));
            pos = physicalEnd;
            continue;
        }
        if (lineEnd == std::string_view::npos && !atEnd) return from;
        if (pos == n) {  // a byte-order mark alone at the end
            line(LineKind::Blank, nullptr, bytes.substr(from));
            return n;
        }
        bool isShort = false;
        pos = record(bytes, from, pos, physicalEnd, atEnd, isShort);
        if (isShort) return from;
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
        if (s.skipping) {
            const size_t lf = more.find('\n');
            const size_t take = lf == std::string_view::npos ? more.size() : lf + 1;
            s.line(LineKind::Rest, nullptr, more.substr(0, take));
            s.skipping = lf == std::string_view::npos;
            more.remove_prefix(take);
            continue;
        }
        if (s.kept.empty()) {
            // Read where the bytes are; only an unfinished record is kept.
            s.kept.assign(more.substr(s.consume(more, false)));
            s.enough = 0;
            more = {};
        } else {
            // The kept record gets the rest of its line, and is read again
            // only once it has as many bytes as `enough`: one that runs on
            // over many lines (a quote that never closes) costs time in
            // proportion to its length, not to its length times its pieces.
            const size_t lf = more.find('\n');
            size_t take = lf == std::string_view::npos ? more.size() : lf + 1;
            if (s.kept.size() + take < s.enough) take = std::min(more.size(), s.enough - s.kept.size());
            // Never more than a record may be long, and a byte to know it.
            // Never much more than a record may be long: a line that has
            // outgrown it is damaged as soon as it has.
            take = std::min(take, kLongestRecord + 1 - std::min(s.kept.size(), kLongestRecord));
            s.kept.append(more.substr(0, take));
            more.remove_prefix(take);
            if (s.kept.size() < s.enough && s.kept.size() <= kLongestRecord) continue;
            s.kept.erase(0, s.consume(s.kept, false));
            s.enough = 2 * s.kept.size();
        }
    }
}

void LineReader::finish() {
    State& s = *state_;
    if (!s.skipping) s.consume(s.kept, true);
    s.kept.clear();
    s.skipping = false;
}

void forEachLine(std::string_view bytes, const LineReader::Line& line) {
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

// ---------------------------------------------------------------- editing

std::string withoutOpponent(std::string_view line) {
    RecordSplitter fields;
    const size_t start = line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    const size_t opponent = at(Column::Opponent);
    if (fields.split(line, start, true) != RecordSplitter::Result::Whole || fields.size() <= opponent)
        return std::string(line);
    return std::string(line.substr(0, fields.begin(opponent))) + std::string(line.substr(fields.end(opponent)));
}

bool nameOccursIn(std::string_view line, std::string_view name) {
    if (name.empty()) return false;
    std::string quoted;
    for (char c : name) quoted += c == '"' ? "\"\"" : std::string(1, c);
    for (const std::string_view written : {name, std::string_view(quoted)}) {
        for (size_t at = line.find(written); at != std::string_view::npos; at = line.find(written, at + 1)) {
            const size_t after = at + written.size();
            if ((at == 0 || !isLetter(line[at - 1])) && (after == line.size() || !isLetter(line[after]))) return true;
        }
    }
    return false;
}

namespace {

// The bytes of a damaged line, or of its Rest, with an apostrophe before
// each field that starts like a formula, also within its quote.  Its
// fields are taken at every separator, quotes or not: a spreadsheet may
// read an unclosed quote otherwise, and an apostrophe too many is harmless.
void markFormulas(std::string_view raw, bool& fieldStart, std::string& out) {
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        const bool lineEnd = c == '\r' && (i + 1 == raw.size() || raw[i + 1] == '\n');
        if (fieldStart && !lineEnd && startsLikeFormula(raw.substr(i, 1))) out += '\'';
        out += c;
        // What follows the quote that opens a field is its start still.
        fieldStart = c == ';' || c == '\n' || (fieldStart && c == '"');
    }
}

}  // namespace

std::string forDownload(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool fieldStart = true;
    forEachLine(bytes, [&](LineKind kind, const Row*, std::string_view raw) {
        if (kind == LineKind::Damaged) {
            fieldStart = true;
            if (raw.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
                out += kByteOrderMark;
                raw.remove_prefix(kByteOrderMark.size());
            }
        }
        if (kind == LineKind::Damaged || kind == LineKind::Rest) markFormulas(raw, fieldStart, out);
        else out += raw;
    });
    return out;
}

}  // namespace vp::history
