// The history file: its reader against damaged files, the numbers of a
// line, gathering and forgetting, and several writers at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "history/history.h"
#include "history/merge.h"
#include "history/record.h"
#include "program/history_commands.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using history::at;
using history::Column;
using history::LineKind;
using history::Row;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead =
    "Spiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;Eingabe;Richtig;"
    "Sekunden;Ausgang";
const std::string kId = "S-20261225-120025-3fa9c2d1";
const std::string kDate = "2026-12-25T12:00:25+01:00";
// Two good lines, as the game writes them.
const std::string kA = kId + ";" + kDate + ";1;1;Anna;Otto;100;N;+;12;7;19;19;1;4,5;gewonnen";
const std::string kB = kId + ";" + kDate + ";2;1;Otto;Anna;50;N;*;3;4;12;;0;0,0;verloren";

// kA with the fields named replaced by the bytes given, as they would
// stand in the file.
std::string with(std::initializer_list<std::pair<Column, std::string>> fields, const std::string& base = kA) {
    std::vector<std::string> f(1);
    for (char c : base) {
        if (c == ';') f.emplace_back();
        else f.back() += c;
    }
    for (const auto& [column, bytes] : fields) f[at(column)] = bytes;
    std::string line;
    for (size_t i = 0; i < f.size(); ++i) line += (i ? ";" : "") + f[i];
    return line;
}

// The two counts are what the reader returns, the two lists what its callbacks were handed. Tests
// compare both, so a record that is counted but not delivered would show up.
struct Read {
    long rows = 0, damaged = 0;
    std::vector<std::string> names;
    std::vector<std::string> damagedLines;
};

// Read whole, or as a file that comes in pieces of `piece` bytes.
Read readAll(const std::string& bytes, size_t piece = 0) {
    Read r;
    // The reader pulls its input by calling this with a function that takes bytes. A piece size of
    // 0 means one call with everything; otherwise substr shortens the last piece, so 10 bytes in
    // pieces of 4 arrive as 4, 4 and 2.
    const history::Pieces pieces = [&](const std::function<void(std::string_view)>& take) {
        if (piece == 0) return take(bytes);
        for (size_t at = 0; at < bytes.size(); at += piece) take(std::string_view(bytes).substr(at, piece));
    };
    const auto counts = history::readHistory(
        pieces, [&](const Row& row) { r.names.push_back(row.name); },
        [&](std::string_view line) { r.damagedLines.emplace_back(line); });
    r.rows = counts.rows;
    r.damaged = counts.damaged;
    return r;
}

// Each record's kind and bytes, as a LineReader fed pieces of `piece` bytes
// sees them; the Rest of a long line joined to it.
std::string linesOf(const std::string& bytes, size_t piece) {
    std::string out;
    history::LineReader reader([&](LineKind kind, const Row*, std::string_view raw) {
        if (kind != LineKind::Rest) out += "[" + std::to_string(static_cast<int>(kind)) + "]";
        out += raw;
    });
    for (size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
    reader.finish();
    return out;
}

TEST(HistoryReader, DamagedInputsCostOnlyThemselves) {
    struct Case {
        const char* what;
        std::string bytes;
        long rows, damaged;
    };
    const std::string crlf = "\r\n";
    std::string longer;  // more than any record is long
    while (longer.size() < (1 << 16) + 100) longer += kA + crlf;
    const std::string unclosed = with({{Column::Name, "\"Ann"}});
    const Case cases[] = {
        {"as written", kBom + kHead + crlf + kA + crlf + kB + crlf, 2, 0},
        {"LF endings, no byte-order mark", kHead + "\n" + kA + "\n" + kB + "\n", 2, 0},
        {"no header at all", kA + crlf + kB, 2, 0},
        {"a torn last line", kBom + kHead + crlf + kA + crlf + kB.substr(0, 30), 1, 1},
        {"a line of junk between", kA + crlf + "hello world" + crlf + kB + crlf, 2, 1},
        {"a line with one column more", kHead + crlf + kA + ";extra" + crlf + kB + crlf, 1, 1},
        {"a header in the middle (two files put together)", kBom + kHead + crlf + kA + crlf + kBom + kHead + crlf + kB,
         2, 0},
        {"an unclosed quote does not swallow the lines after it", kA + crlf + unclosed + crlf + kB + crlf, 2, 1},
        {"a quote never closed before a long stretch of good lines", unclosed + crlf + longer + kB,
         1 + static_cast<long>(longer.size() / (kA.size() + 2)), 1},
        {"a quoted name with a line break: no name of the game's",
         kA + crlf + with({{Column::Name, "\"An\r\nna\""}}) + crlf + kB + crlf, 2, 2},
        {"a doubled quote in a name", kA + crlf + with({{Column::Name, "\"O\"\"tto\""}}) + crlf, 2, 0},
        {"the last field quoted", kA + crlf + with({{Column::Outcome, "\"verloren\""}}) + crlf + kB, 3, 0},
        {"blank lines", crlf + kA + crlf + crlf + "\n" + kB + crlf + crlf, 2, 0},
        {"a later version's header with more columns",
         kHead + ";Runde;Neu" + crlf + kA + ";;x" + crlf + kB +
             ";\xC3\x9C"
             "bung;x" +
             crlf + kB + crlf,
         3, 0},
        {"a line of more than 64 KB without a quote, between good ones",
         kA + crlf + with({{Column::Name, std::string(70000, 'x')}}) + crlf + kB + crlf, 2, 1},
        {"a line of more than 64 KB without a line end", kA + crlf + std::string(200000, 'x'), 1, 1},
        {"only a byte-order mark", kBom, 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        const Read r = readAll(c.bytes);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.damaged, c.damaged) << c.what;
        // The pieces of a rewrite put together give the file back.
        std::string whole;
        history::forEachLine(c.bytes, [&](LineKind, const Row*, std::string_view raw) { whole += raw; });
        EXPECT_EQ(whole, c.bytes) << c.what;
        // A record cut between two pieces anywhere reads as if whole.
        const std::string lines = linesOf(c.bytes, c.bytes.size());
        for (size_t piece : {1, 2, 3, 5, 7, 16, 31, 64, 1000, 65535, 65536, 65537}) {
            EXPECT_EQ(linesOf(c.bytes, piece), lines) << c.what << ", pieces of " << piece;
            const Read p = readAll(c.bytes, piece);
            EXPECT_EQ(p.names, r.names) << c.what << ", pieces of " << piece;
            EXPECT_EQ(p.damagedLines, r.damagedLines) << c.what << ", pieces of " << piece;
        }
    }
}

// Each field at a value the game never writes there; the line is damaged,
// the others are read.
TEST(HistoryReader, AValueTheGameNeverWritesDamagesItsLine) {
    const std::pair<Column, std::string> wrong[] = {
        {Column::Game, ""},
        {Column::Game, "S-1"},
        {Column::Game, "G1"},
        {Column::Game, "S-20261225-120025-3FA9C2D1"},  // the game writes lower case
        {Column::Game, "S-2026122-1200250-3fa9c2d1"},
        {Column::Game, "S-20261225-120025-3fa9c2d"},
        {Column::Game, "'=1+1"},
        {Column::Date, ""},
        {Column::Date, "d"},
        {Column::Date, "2026-12-25T12:00:25"},
        {Column::Date, "2026-12-25 12:00:25+01:00"},
        {Column::Date, "2026-12-25T12:00:25+0100"},
        {Column::Date, "2026-12-25T12:00:25+01:00:00"},
        {Column::Date, "2026-12-25T12:00:25 +01:00"},
        {Column::Date, "2026-13-25T12:00:25Z"},
        {Column::Date, "2026-12-25T24:00:25Z"},
        {Column::Date, "'+2026-12-25T12:00:25Z"},
        {Column::Player, "3"},
        {Column::Task, "5"},
        {Column::Name, "An\tna"},
        {Column::Name, "'\tAnna"},
        {Column::Name, "Anna\x7F"},
        {Column::Name, std::string(201, 'a')},
        {Column::Opponent, "Ot\x01to"},
        {Column::Mode, "X"},
        {Column::Mode, "n"},
        {Column::Operator, "/"},
        {Column::Right, "2"},
        {Column::Seconds, "1,25"},
        {Column::Answer, "x"},
        {Column::Outcome, "weg"},
        {Column::Outcome, "Gewonnen"},
    };
    for (const auto& [column, bytes] : wrong) {
        SCOPED_TRACE(std::string(history::kColumns[at(column)]) + " " + bytes);
        const Read r = readAll(kA + "\r\n" + with({{column, bytes}}) + "\r\n" + kB + "\r\n");
        EXPECT_EQ(r.rows, 2);
        EXPECT_EQ(r.damagedLines, (std::vector<std::string>{with({{column, bytes}})}));
    }
    // What the game may write: an offset west or Z, names of any letters,
    // longer ones from a hand-edited players file up to the bound (in
    // characters: 200 umlauts are 400 bytes).
    std::string umlauts;
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xA4";
    const std::pair<Column, std::string> right[] = {
        {Column::Date, "2027-03-04T05:06:07-03:30"},
        {Column::Date, "2027-03-04T05:06:07Z"},
        {Column::Name, "Annabella"},
        {Column::Name, std::string(200, 'a')},
        {Column::Name, umlauts},
        {Column::Opponent, "J\xC3\xB6rg"},
    };
    for (const auto& [column, bytes] : right) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(readAll(with({{column, bytes}})).rows, 1);
    }
}

// A line too long to be a record is handed on as soon as the bound is
// passed: the reader holds no more of it than that while the rest comes.
TEST(HistoryReader, ALongLineIsNotHeldWhileItComes) {
    std::vector<std::pair<LineKind, size_t>> seen;
    history::LineReader reader(
        [&](LineKind kind, const Row*, std::string_view raw) { seen.emplace_back(kind, raw.size()); });
    const std::string piece(4096, 'x');
    for (int i = 0; i < 17; ++i) reader.feed(piece);  // 69632 bytes of one line
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], (std::pair{LineKind::Damaged, history::kLongestRecord}));
    size_t rest = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, LineKind::Rest);
        rest += seen[i].second;
    }
    EXPECT_EQ(rest, 17 * 4096 - history::kLongestRecord);
    for (int i = 0; i < 1000; ++i) reader.feed(piece);
    reader.feed("x\r\n" + kA + "\r\n");
    reader.finish();
    EXPECT_EQ(seen.back(), (std::pair{LineKind::Row, kA.size() + 2}));
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](auto& s) { return s.first == LineKind::Damaged; }), 1);
}

// Quoted names as the first record a reader sees: its fields are still
// being made while the quoted ones are taken out of their quotes.
TEST(HistoryReader, QuotedNamesComeOutOfTheirQuotes) {
    const Read r = readAll(with({{Column::Name, "\"O\"\"tto\""}, {Column::Opponent, "\"A;n\"\"na\""}}) + "\r\n" +
                           with({{Column::Name, "\"Ann;a\""}}));
    EXPECT_EQ(r.names, (std::vector<std::string>{"O\"tto", "Ann;a"}));
    std::vector<std::string> opponents;
    history::readHistory(with({{Column::Opponent, "\"A;n\"\"na\""}}),
                         [&](const Row& row) { opponents.push_back(row.opponent); });
    EXPECT_EQ(opponents, (std::vector<std::string>{"A;n\"na"}));
}

TEST(HistoryReader, TheSheetsFilterIsAskedAboutEveryRecordsName) {
    // A header and a damaged line are not records of a child.
    const std::string bytes = kHead + ";Runde;Neu\r\n" + kA + ";;x\r\n" + with({{Column::Name, "\"Ann;a\""}}, kB) +
                              ";;x\r\nkaputt\r\n" + with({{Column::Name, "'=Ida"}}, kB) + ";;x\r\n";
    std::vector<std::string> asked, names;
    std::string kinds;
    history::LineReader reader(
        [&](LineKind kind, const Row* row, std::string_view) {
            kinds += kind == LineKind::Header ? 'H' : kind == LineKind::Row ? 'R' : '?';
            if (row) names.push_back(row->name);
        },
        [&](std::string_view name) {
            asked.emplace_back(name);
            return name != "Anna";
        });
    reader.feed(bytes);
    reader.finish();
    EXPECT_EQ(kinds, "HR?R");
    EXPECT_EQ(asked, (std::vector<std::string>{"Anna", "Ann;a", "=Ida"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Ann;a", "=Ida"}));
}

TEST(HistoryLine, NumbersOfALine) {
    // Half up: 0.25 s is 2.5 tenths, which becomes 3 (and not the even 2).
    const std::pair<double, int> tenths[] = {{0, 0}, {0.04, 0}, {0.25, 3}, {0.75, 8}, {1.25, 13}, {10.0549, 101}};
    for (auto [seconds, want] : tenths) EXPECT_EQ(history::tenthsOf(seconds), want) << seconds;
    const platform::WallClock west{2027, 3, 4, 5, 6, 7, -210};
    EXPECT_EQ(history::isoDate(west), "2027-03-04T05:06:07-03:30");
    EXPECT_EQ(history::gameId(west, 0x123456789abcdef0u), "S-20270304-050607-9abcdef0");
    // 2026-12-25 is day 20812 since 1970-01-01; noon at +01:00 is 11:00 UTC.
    long long instant = 0;
    int day = 0;
    ASSERT_TRUE(history::parseDate(kDate, instant, day));
    EXPECT_EQ(day, 20812);
    EXPECT_EQ(instant, 20812LL * 86400 + 11 * 3600 + 25);
    ASSERT_TRUE(history::parseDate("2027-03-04T05:06:07-03:30", instant, day));
    EXPECT_EQ(instant, (20881LL * 86400) + 5 * 3600 + 6 * 60 + 7 + 3 * 3600 + 30 * 60);
}

// ------------------------------------------------------ hostile fields

// A row as the game would write it, with the free texts given.
Row rowWith(const std::string& game, const std::string& date, const std::string& name, const std::string& opponent) {
    Row r;
    r.game = game;
    r.date = date;
    r.name = name;
    r.opponent = opponent;
    r.maximum = -5;  // numbers that start like formulas stay bare
    r.op = '-';
    r.first = -1;
    r.second = 1;
    r.result = -2;
    return r;
}

// Every free text that starts like a formula gets the apostrophe on the
// way out, and loses it on the way in; one the game cannot have written
// (a control character, an id or a date not of its form) reads as damaged.
TEST(HistoryHostileFields, WrittenMarkedAndReadBack) {
    const std::string rest = ";-5;N;-;-1;1;-2;;0;0,0;verloren\r\n";
    struct Case {
        Row row;
        std::string written;
        bool good;
    };
    const Case cases[] = {
        {rowWith(kId, kDate, "=1+1", ""), kId + ";" + kDate + ";1;1;'=1+1;" + rest, true},
        {rowWith(kId, kDate, "+49", "-Ida"), kId + ";" + kDate + ";1;1;'+49;'-Ida" + rest, true},
        {rowWith(kId, kDate, "@Ida", "'Ida"), kId + ";" + kDate + ";1;1;'@Ida;'Ida" + rest, true},
        {rowWith(kId, kDate, "\tIda", ""), kId + ";" + kDate + ";1;1;'\tIda;" + rest, false},
        {rowWith(kId, kDate, "\rIda", ""), kId + ";" + kDate + ";1;1;\"'\rIda\";" + rest, false},
        {rowWith("=HYPERLINK(\"x\")", kDate, "Ida", ""), "\"'=HYPERLINK(\"\"x\"\")\";" + kDate + ";1;1;Ida;" + rest,
         false},
        {rowWith("-1", kDate, "Ida", ""), "'-1;" + kDate + ";1;1;Ida;" + rest, false},
        {rowWith(kId, "+2026-12-25T12:00:25Z", "Ida", ""), kId + ";'+2026-12-25T12:00:25Z;1;1;Ida;" + rest, false},
        {rowWith(kId, "@now", "Ida", ""), kId + ";'@now;1;1;Ida;" + rest, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(history::encodeRow(c.row).bytes(), c.written);
        std::vector<Row> back;
        const auto counts = history::readHistory(c.written, [&](const Row& r) { back.push_back(r); });
        EXPECT_EQ(counts.damaged, c.good ? 0 : 1);
        ASSERT_EQ(back.size(), c.good ? 1u : 0u);
        if (!c.good) continue;
        EXPECT_EQ(back[0].name, c.row.name);
        EXPECT_EQ(back[0].opponent, c.row.opponent);
        EXPECT_EQ(back[0].maximum, -5);
        EXPECT_EQ(history::encodeRow(back[0]).bytes(), c.written);
    }
    // A first field that starts like the file's byte-order mark keeps it;
    // so do the quote and the separator.
    EXPECT_EQ(history::encodeField(kBom + "x"), "\"" + kBom + "x\"");
    EXPECT_EQ(history::encodeField("O\"tto", true), "\"O\"\"tto\"");
    EXPECT_EQ(history::encodeField("-1"), "-1");  // only free texts are marked
}

// Another device's hostile lines gathered into a history: its good ones
// written as this history writes them (marked), its damaged ones counted
// and left out; then forgotten by a marked name, as child and as Gegner,
// and by a name a damaged line holds after a tab or an unclosed quote.
TEST(HistoryHostileFields, MergedAndForgotten) {
    const std::string rest = ";-5;N;-;-1;1;-2;;0;0,0;verloren\r\n";
    const std::string game = "S-20261225-130000-0000abcd";  // another game than kA's
    Row second = rowWith(game, kDate, "-Ida", "=1+1");
    second.player = 2;
    const std::string good =
        history::encodeRow(rowWith(game, kDate, "=1+1", "-Ida")).bytes() + history::encodeRow(second).bytes();
    ASSERT_EQ(good, game + ";" + kDate + ";1;1;'=1+1;'-Ida" + rest + game + ";" + kDate + ";2;1;'-Ida;'=1+1" + rest);
    const std::string formulaId = history::encodeRow(rowWith("=HYPERLINK(\"x\")", kDate, "Ida", "")).bytes();
    const std::string formulaDate = history::encodeRow(rowWith(game, "+2026-12-25T12:00:25Z", "Ida", "")).bytes();
    const std::string tab = history::encodeRow(rowWith(game, kDate, "\tIda", "")).bytes();
    const std::string unclosed = with({{Column::Name, "\"Mia"}}) + "\r\n";
    const std::string source = kBom + kHead + "\r\n" + formulaId + good + formulaDate + tab + unclosed;

    const std::string current = history::headerLine().bytes() + kA + "\r\n";
    history::Merge merge;
    merge.know([&](const auto& piece) { piece(current); });
    history::MergeCounts counts;
    std::string put;
    ASSERT_TRUE(merge.add([&](const auto& piece) { piece(source); }, counts,
                          [&](std::string_view bytes) {
                              put += bytes;
                              return true;
                          }));
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.damaged, 4);
    EXPECT_EQ(put, good);

    history::ForgetCounts forgot;
    EXPECT_EQ(history::forgetInHistory(current + put, "=1+1", forgot),
              current + game + ";" + kDate + ";2;1;'-Ida;" + rest);
    EXPECT_EQ(forgot.own, 1);
    EXPECT_EQ(forgot.opponent, 1);
    // Ida stands in three damaged lines: after a separator in two, after a tab
    // in one; Mia after the quote that never closes.
    const std::string damaged = current + formulaId + formulaDate + tab + unclosed;
    EXPECT_EQ(history::forgetInHistory(damaged, "Ida", forgot), current + unclosed);
    EXPECT_EQ(forgot.damaged, 3);
    EXPECT_EQ(history::forgetInHistory(damaged, "Mia", forgot), current + formulaId + formulaDate + tab);
    EXPECT_EQ(forgot.damaged, 1);
}

// The browser's download: good lines byte for byte (they are marked
// already), in damaged ones every field that starts like a formula marked,
// within a quote too; a field marked already stays as it is.
TEST(HistoryHostileFields, TheDownloadMarksTheFieldsOfDamagedLines) {
    const std::string good = with({{Column::Name, "'=Mia"}}) + "\r\n";
    const std::string bytes = kBom + kHead + "\r\n" + good + "=1+1;@x;-3;+;ok\r\n" + "\"=A\";\"\"\"b\";'=c;\r\n" +
                              "a;\tb;\rc;;\n" + with({{Column::Name, "\"=Mia"}}) + "\r\n" + "\xEF\xBB\xBF=x";
    const std::string marked = kBom + kHead + "\r\n" + good + "'=1+1;'@x;'-3;'+;ok\r\n" + "\"'=A\";\"\"\"b\";'=c;\r\n" +
                               "a;'\tb;'\rc;;\n" + with({{Column::Name, "\"'=Mia"}, {Column::Operator, "'+"}}) +
                               "\r\n" + "\xEF\xBB\xBF'=x";
    EXPECT_EQ(history::forDownload(bytes), marked);
    // A long damaged line is marked all along: its name's second part and
    // its Rechenzeichen too.
    const std::string longLine = with({{Column::Name, std::string(70000, 'x') + ";=y"}}) + "\r\n";
    const std::string out = history::forDownload(longLine);
    EXPECT_EQ(out.size(), longLine.size() + 2);
    EXPECT_NE(out.find(";'=y;"), std::string::npos);
    EXPECT_NE(out.find(";'+;"), std::string::npos);
}

// ------------------------------------------------------------ commands

// The game's id of the given last hex digits.
std::string idOf(const std::string& tag) { return "S-20261225-120025-" + std::string(8 - tag.size(), '0') + tag; }

std::string line(const std::string& tag, int player, int task, const std::string& name, const std::string& opponent) {
    return idOf(tag) + ";" + kDate + ";" + std::to_string(player) + ";" + std::to_string(task) + ";" + name + ";" +
           opponent + ";10;N;+;1;2;3;3;1;1,0;gewonnen\r\n";
}

class HistoryCommands : public ::testing::Test {
protected:
    int import(const std::vector<std::string>& files) {
        out.str("");
        err.str("");
        return importHistories(files, out, err);
    }
    int forget(const std::string& name, bool yes, const std::string& answer = "") {
        std::istringstream in(answer);
        out.str("");
        err.str("");
        return forgetChild(name, yes, &in, out, err);
    }
    std::string history() const { return dir.read(history::kHistoryFile); }
    ScratchDir dir;
    std::ostringstream out, err;
};

TEST_F(HistoryCommands, ImportTwiceDoublesNothing) {
    const std::string tablet = kBom + kHead + "\r\n" + line("a", 1, 1, "Mia", "") + line("a", 1, 2, "Mia", "") +
                               "junk\r\n" + line("a", 1, 2, "Mia", "");  // the same task twice in one file
    dir.write("tablet.csv", tablet);
    // Our own history, its last line torn by a crash.
    const std::string own = kBom + kHead + "\r\n" + line("b", 1, 1, "Leo", "") + idOf("b") + ";2026";
    dir.write(history::kHistoryFile, own);
    EXPECT_EQ(import({"tablet.csv"}), 0) << err.str();
    EXPECT_NE(out.str().find("tablet.csv: 2 Zeilen übernommen, 1 schon vorhanden, 1 Zeile beschädigt"),
              std::string::npos)
        << out.str();
    const std::string once = own + "\r\n" + line("a", 1, 1, "Mia", "") + line("a", 1, 2, "Mia", "");
    EXPECT_EQ(history(), once);
    EXPECT_EQ(import({"tablet.csv", "tablet.csv"}), 0);
    EXPECT_EQ(history(), once);
    EXPECT_NE(out.str().find("0 Zeilen übernommen, 3 schon vorhanden"), std::string::npos) << out.str();
}

// A crash between a last line's CR and its LF leaves a line that reads as
// good; each way of adding lines after it adds the LF alone, and it stays
// good.
TEST_F(HistoryCommands, ALastLineTornBetweenItsCrAndLfStaysGoodWhenLinesFollow) {
    const std::string leo = line("b", 1, 1, "Leo", "");
    const std::string own = history::headerLine().bytes() + leo.substr(0, leo.size() - 1);
    const std::string mia = line("a", 1, 1, "Mia", "");
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the game's append",
         [&] {
             platform::appendToFileSoon(history::kHistoryFile, platform::Utf8(mia), history::headerLine(),
                                        history::kLateLinesPrefix);
             EXPECT_EQ(platform::appendFailures(true).failed.bytes(), "");
         }},
        {"an import",
         [&] {
             dir.write("tablet.csv", history::headerLine().bytes() + mia);
             EXPECT_EQ(import({"tablet.csv"}), 0) << err.str();
         }},
        {"the take-in of late lines",
         [&] {
             dir.write(std::string(history::kLateLinesPrefix) + "20261225-120000-12345678.csv",
                       history::headerLine().bytes() + mia);
             history::takeInLateLines();
         }},
    };
    for (const auto& [way, add] : ways) {
        SCOPED_TRACE(way);
        dir.write(history::kHistoryFile, own);
        add();
        EXPECT_EQ(history(), own + "\n" + mia);
        const auto counts = history::readHistory(history(), [](const Row&) {});
        EXPECT_EQ(counts.rows, 2);
        EXPECT_EQ(counts.damaged, 0);
    }
}

TEST_F(HistoryCommands, ImportIntoNoHistoryStartsWithTheHeader) {
    dir.write("a.csv", line("a", 2, 4, "Mia", "Leo"));
    EXPECT_EQ(import({"a.csv"}), 0);
    EXPECT_EQ(history(), history::headerLine().bytes() + line("a", 2, 4, "Mia", "Leo"));
}

// A late file's games, each against the history: a game the history holds
// already (an append answered busy that went in all the same) is left out
// wherever it stands in the file, the others go in once, and the file is
// gone either way.
TEST_F(HistoryCommands, TheTakeInOfLateLinesAddsOnlyTheGamesTheHistoryLacks) {
    const std::string a = line("a", 1, 1, "Mia", "") + line("a", 1, 2, "Mia", "");
    const std::string b = line("b", 1, 1, "Leo", "");
    const std::string c = line("c", 1, 1, "Ida", "");
    const std::string own = history::headerLine().bytes() + a;
    const std::string late = std::string(history::kLateLinesPrefix) + "20261225-120000-12345678.csv";
    const struct {
        const char* what;
        std::string lines, after;
    } cases[] = {
        {"the first game there", a + b, own + b},
        {"the second game there", b + a, own + b},
        {"all there", a, own},
        {"none there", b + c, own + b + c},
    };
    for (const auto& [what, lines, after] : cases) {
        SCOPED_TRACE(what);
        dir.write(history::kHistoryFile, own);
        dir.write(late, history::headerLine().bytes() + lines);
        history::takeInLateLines();
        EXPECT_EQ(history(), after);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / late));
    }
}

TEST_F(HistoryCommands, AnUnknownFileImportsNothingWithExitCodeTwo) {
    dir.write("a.csv", line("a", 1, 1, "Mia", ""));
    dir.write("notes.txt", "Einkaufen: Milch\r\n");
    EXPECT_EQ(import({"a.csv", "missing.csv"}), 2);
    EXPECT_NE(err.str().find("Datei nicht gefunden: missing.csv"), std::string::npos) << err.str();
    EXPECT_EQ(import({"a.csv", "notes.txt"}), 2);
    EXPECT_NE(err.str().find("notes.txt ist kein Verlauf"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / history::kHistoryFile));
}

TEST_F(HistoryCommands, ForgetLeavesTheOtherChildrenByteForByte) {
    std::string lf = line("c", 1, 1, "Leo", "");  // LF, kept as it is
    lf.replace(lf.size() - 2, 2, "\n");
    // Damaged lines: the name where an unclosed quote or a tear leaves it,
    // and lines that hold only something like it.
    const std::string unclosedMia = line("d", 1, 2, "\"Mia", "Leo");
    const std::string tornMia = idOf("d") + ";2026;2;1;Mia;Le\r\n";
    const std::string others = idOf("d") + ";2026;1;1;Leo;\"Mi\r\n" + idOf("d") + ";Miaa;xMia;Mia\xC3\xA4;\r\n";
    const std::string file = kBom + kHead + "\r\n" + line("a", 1, 1, "Mia", "Leo") + line("a", 2, 1, "Leo", "Mia") +
                             lf + unclosedMia + others + tornMia + line("e", 1, 1, "mia", "") +
                             line("f", 1, 1, "'=Mia", "");
    dir.write(history::kHistoryFile, file);
    EXPECT_EQ(forget("Mia", false, "n\n"), 1);
    EXPECT_EQ(history(), file);
    EXPECT_EQ(forget("Mia", false, "j\n"), 0) << err.str();
    EXPECT_NE(err.str().find("1 Zeile von Mia, den Namen als Gegner in 1 Zeile, 2 Zeilen beschädigt"),
              std::string::npos)
        << err.str();
    EXPECT_NE(out.str().find("Mia: 1 Zeile gelöscht, als Gegner in 1 Zeile entfernt, 2 Zeilen beschädigt gelöscht."),
              std::string::npos)
        << out.str();
    // Gegner emptied, the rest of that line as it was; "mia" is another
    // child, and "'=Mia" the file's way of writing "=Mia".
    const std::string kept = kBom + kHead + "\r\n" + line("a", 2, 1, "Leo", "") + lf + others;
    EXPECT_EQ(history(), kept + line("e", 1, 1, "mia", "") + line("f", 1, 1, "'=Mia", ""));
    EXPECT_EQ(forget("", true), 2);  // not every empty field
    EXPECT_EQ(forget("Mia", true), 2);
    EXPECT_NE(err.str().find("kein Kind namens \"Mia\""), std::string::npos) << err.str();
    EXPECT_EQ(forget("=Mia", true), 0);
    EXPECT_EQ(history(), kept + line("e", 1, 1, "mia", ""));
}

// The browser's panel asks before deleting, counted by hand: Jonas plays
// games a and b alone and c against Lea, four tasks each; a torn line
// holds his name; "Jonasz" is another child.
TEST(HistoryForgetQuestion, CountsGamesTasksAndWhatElseGoes) {
    std::string file = kBom + kHead + "\r\n";
    for (int task = 1; task <= 4; ++task)
        file += line("a", 1, task, "Jonas", "") + line("b", 1, task, "Jonas", "") + line("c", 1, task, "Lea", "Jonas") +
                line("c", 2, task, "Jonas", "Lea") + line("d", 1, task, "Jonasz", "");
    file += idOf("e") + ";2026;1;1;Jonas;\r\n" + line("f", 1, 1, "Mia", "");
    const struct {
        const char* name;
        const char* question;
    } cases[] = {
        {"Jonas",
         "3 Spiele, 12 Aufgaben von Jonas l\u00F6schen? In 4 Zeilen der anderen Kinder wird der Name als Gegner "
         "entfernt. Auch gel\u00F6scht: 1 besch\u00E4digte Zeile mit dem Namen."},
        {"Lea",
         "1 Spiel, 4 Aufgaben von Lea l\u00F6schen? In 4 Zeilen der anderen Kinder wird der Name als Gegner "
         "entfernt."},
        {"Mia", "1 Spiel, 1 Aufgabe von Mia l\u00F6schen?"},
    };
    for (const auto& c : cases) {
        history::ForgetCounts counts;
        history::forgetInHistory(file, c.name, counts);
        EXPECT_EQ(forgetQuestion(c.name, counts), c.question) << c.name;
    }
}

TEST_F(HistoryCommands, SwitchingOffAndOnKeepsTheLines) {
    dir.write(history::kHistoryFile, line("a", 1, 1, "Mia", ""));
    EXPECT_EQ(switchHistory(false, out, err), 0);
    EXPECT_TRUE(history::switchedOff());
    EXPECT_EQ(switchHistory(true, out, err), 0);
    EXPECT_FALSE(history::switchedOff());
    EXPECT_EQ(history(), line("a", 1, 1, "Mia", ""));
}

// The desktop program's command line: the commands in the data folder,
// files named relative to where it was started, exit code 2 for what a
// command does not know.
TEST_F(HistoryCommands, TheProgramRunsTheCommandsInItsDataFolder) {
    dir.write("tablet.csv", line("a", 1, 1, "Mia", ""));
    const std::string program = std::string(VP_BINARY_DIR) + "/virezi-ploxter";
    auto run = [&](const std::string& args) {
        const int status =
            std::system((program + " --data-folder data " + args + " >/dev/null 2>&1 </dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--forget Mia --yes"), 2);  // no history yet
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
    EXPECT_EQ(run("--import tablet.csv"), 0);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + line("a", 1, 1, "Mia", ""));
    // Made as the game makes it: the child's folder, nobody else's.
    EXPECT_EQ(std::filesystem::status(dir.path() / "data").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(run("--import missing.csv"), 2);
    for (const char* nameless : {"--sheet ''", "--report --name ''", "--forget '' --yes"})
        EXPECT_EQ(run(nameless), 2) << nameless;
    EXPECT_EQ(run("--forget Mio --yes"), 2);
    EXPECT_EQ(run("--forget Mia"), 2);  // no terminal to say yes on
    EXPECT_EQ(run("--history off"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data/verlauf.aus"));
    EXPECT_EQ(run("--history on"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data/verlauf.aus"));
    EXPECT_EQ(run("--forget Mia --yes"), 0);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes());
}

// ------------------------------------------------------ several writers

// Runs `work` in a child process; its pid.
template <typename F>
pid_t child(F work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The work must not return into the test: the child has its own copy of the parent's
        // stack, ScratchDir included. Leaving through _exit runs no destructors or exit handlers
        // there.
        work();
        ::_exit(0);
    }
    return pid;
}

TEST(HistoryWriters, TwoWritersAtOnceLoseNoLine) {
    ScratchDir dir;
    constexpr int kLines = 300;
    std::vector<pid_t> pids;
    for (const char* writer : {"a", "b"})
        pids.push_back(child([writer] {
            for (int i = 0; i < kLines; ++i)
                platform::appendToFileSoon(history::kHistoryFile,
                                           platform::Utf8(line(writer + std::to_string(i), 1, 1, "Mia", "")),
                                           history::headerLine(), history::kLateLinesPrefix);
        }));
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    const std::string bytes = dir.read(history::kHistoryFile);
    std::set<std::string> ids;
    const auto counts = history::readHistory(bytes, [&](const Row& r) { ids.insert(r.game); });
    EXPECT_EQ(counts.rows, 2 * kLines);
    EXPECT_EQ(counts.damaged, 0);
    EXPECT_EQ(ids.size(), 2u * kLines);
    EXPECT_EQ(bytes.rfind(history::headerLine().bytes(), 0), 0u);  // one header, first
    EXPECT_EQ(bytes.find("Spiel;", 10), std::string::npos);
}

TEST(HistoryWriters, AKillDuringAnAppendLeavesEveryEarlierLineWhole) {
    ScratchDir dir;
    // Long appends of many lines, so that the kill is likely to fall inside one.
    auto game = [](unsigned i) {
        char tag[9];
        std::snprintf(tag, sizeof tag, "%08x", i);
        return std::string(tag);
    };
    const pid_t pid = child([&] {
        for (unsigned i = 0;; ++i) {
            std::string lines;
            for (int k = 0; k < 2000; ++k) lines += line(game(i), 1, 1, "Mia", "");
            appendNow(history::kHistoryFile, lines);
        }
    });
    ::usleep(100000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(appendNow(history::kHistoryFile, line("ffffffff", 2, 4, "Leo", "")), "");
    const std::string bytes = dir.read(history::kHistoryFile);
    std::vector<std::string> ids;
    const auto counts = history::readHistory(bytes, [&](const Row& r) { ids.push_back(r.game); });
    ASSERT_GE(ids.size(), 2001u);
    EXPECT_LE(counts.damaged, 1);  // only the one being written, if any
    // The appends whole and in order, but for the last one begun.
    for (size_t i = 0; i + 1 < ids.size(); ++i) EXPECT_EQ(ids[i], idOf(game(static_cast<unsigned>(i / 2000))));
    EXPECT_EQ(ids.back(), idOf("ffffffff"));
    EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
}

}  // namespace
}  // namespace vp::test
