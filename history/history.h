// The history: every task of every counted game, one line each, in
// "verlauf.csv" beside the game's three files.  It is a CSV that a German
// spreadsheet opens by double-click: UTF-8 with a byte-order mark, ";"
// between fields, CR LF, quoted where a field holds ";", a quote or a
// line break.  Nothing of it is ever drawn on the game's picture.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "history/fields.h"
#include "platform/platform.h"
#include "screens/evaluation/results.h"

namespace vp::history {

inline constexpr const char* kHistoryFile = "verlauf.csv";
// Present in the data folder: the history is switched off.
inline constexpr const char* kHistoryOffMarker = "verlauf.aus";
// The lines of games that found the history locked to the end of the
// program, each time in a file of their own beside it, which the next
// start or command of the history takes in.
inline constexpr const char* kLateLinesPrefix = "verlauf-nachtrag-";

// The columns, in this order.  Every line has the first sixteen; a
// practice round's lines have Round as well, and a later version may add
// more at the end.
enum class Column {
    Game,
    Date,
    Player,
    Task,
    Name,
    Opponent,
    Maximum,
    Mode,
    Operator,
    First,
    Second,
    Result,
    Answer,
    Right,
    Seconds,
    Outcome,
    Round,
};
// The header's names, by Column.
inline constexpr std::string_view kColumns[] = {
    "Spiel", "Datum", "Spieler",  "Aufgabe", "Name",    "Gegner",   "Maximalzahl", "Modus", "Rechenzeichen",
    "Zahl1", "Zahl2", "Ergebnis", "Eingabe", "Richtig", "Sekunden", "Ausgang",     "Runde",
};
inline constexpr size_t kColumnCount = std::size(kColumns);
constexpr size_t at(Column c) { return static_cast<size_t>(c); }
// The columns of every line: a normal game's lines stop after Outcome, as
// they always did, and a file made before practice rounds has no more in
// its header.
inline constexpr size_t kFirstColumns = at(Column::Outcome) + 1;
// What Round says on a practice round's lines (a normal game's have none).
inline constexpr std::string_view kPracticeRound =
    "\xC3\x9C"
    "bung";

// The task mode, the number the child was asked for.
enum class Mode { Result, First, Second };
// "N", "L1", "L2": the game's setting and the file's Modus alike.
std::string_view modeText(Mode mode);
bool parseMode(std::string_view text, Mode& mode);
constexpr size_t at(Mode m) { return static_cast<size_t>(m); }

// "gewonnen", "verloren", "unentschieden".
std::string_view outcomeText(Outcome outcome);
bool parseOutcome(std::string_view text, Outcome& outcome);

// The longest name (Name, Gegner) the reader takes, in characters: far
// beyond any the game shows, so that only a line the game cannot have
// written is refused.
inline constexpr size_t kLongestName = 200;

// One task of one game as the file keeps it.  Texts are UTF-8.
struct Row {
    std::string game;      // the game's id, the same on all its lines
    std::string date;      // ISO 8601 local time with offset
    int player = 1;        // 1 or 2
    int task = 1;          // 1-4
    std::string name;      // the child
    std::string opponent;  // the other child of a two-player game, else empty
    int maximum = 0;
    Mode mode = Mode::Result;
    char op = '+';                          // + - : *
    int first = 0, second = 0, result = 0;  // the task's true numbers
    bool answered = false;                  // false: the box showed nothing
    int answer = 0;
    bool right = false;
    int tenths = 0;  // seconds the box was open, in tenths
    Outcome outcome = Outcome::Lost;
    bool practice = false;  // a practice round's line: Round says so
    // The reader's reading of `date` (the writer does not look at them):
    // seconds since 1970 UTC, and the local date as days since 1970-01-01.
    long long instant = 0;
    int day = 0;
};

// The byte-order mark and the header line.
platform::Utf8 headerLine();
// One row as a line with its CR LF.
platform::Utf8 encodeRow(const Row& row);

// "2026-03-02T16:05:00+01:00" (or "Z" for the offset): the instant and the
// local date.  False for anything else, which makes a line damaged.
bool parseDate(std::string_view date, long long& instant, int& localDay);
// Whether the text is an id of the game's form, "S-20261225-120000-3fa9c2d1".
bool isGameId(std::string_view id);

struct ReadCounts {
    long rows = 0;     // good lines handed on
    long damaged = 0;  // lines skipped: torn, junk, wrong number of fields, values out of range
};

// What the reader makes of each record, for a rewrite that must keep what
// it does not change byte for byte.  A line longer than kLongestRecord is
// damaged: its first kLongestRecord bytes come as Damaged and the others
// as Rest, in as many pieces as they come, so that it is never held.
enum class LineKind { Blank, Header, Row, Damaged, Rest };

// The history's bytes in file order, handed to `piece` in as many pieces
// as they come: a file read as it is read, so that a long history is never
// held whole; bytes in memory are one piece.
using Pieces = std::function<void(const std::function<void(std::string_view piece)>& piece)>;

// Every record in file order with its bytes as they stand, its line end
// and a byte-order mark before it included, so that the pieces put
// together give the file back; `row` is set for a good line only.  Fed in
// pieces, a record split between two, even one whose quoted field runs
// over many lines, reads as if it had come whole.  `wanted`, if given, is
// asked about the name of each record of one line that has the columns
// before it is read; a record it turns away is neither read nor handed on.
class LineReader {
public:
    using Line = std::function<void(LineKind kind, const Row* row, std::string_view raw)>;
    using Wanted = std::function<bool(std::string_view name)>;
    explicit LineReader(Line line, Wanted wanted = {});
    ~LineReader();
    void feed(std::string_view more);
    // The bytes kept back for a record not yet whole are read as they are.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

void forEachLine(std::string_view bytes, const LineReader::Line& line);

// Hands every good line to `row` in file order.  Forgiving: LF endings,
// no byte-order mark, a header anywhere or none, blank lines; a damaged
// line is skipped, counted and, if asked, handed to `damaged` (without its
// line end, and only as much of it as the reader holds).  With `wanted`,
// only the lines it keeps (and those it is not asked about) are counted.
ReadCounts readHistory(const Pieces& pieces, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view line)>& damaged = {},
                       const LineReader::Wanted& wanted = {});
ReadCounts readHistory(std::string_view bytes, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view line)>& damaged = {});

// A good line with its Gegner field empty, the rest of its bytes unchanged.
std::string withoutOpponent(std::string_view line);
// Whether `name` stands in the bytes of a damaged line between two
// non-letters, as it is or as the file quotes it.
bool nameOccursIn(std::string_view line, std::string_view name);

// The history as the browser's download gives it: its bytes, but for the
// fields of damaged lines that start like a formula, which get the
// apostrophe (a good line has it already).
std::string forDownload(std::string_view bytes);

}  // namespace vp::history
