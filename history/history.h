// The history: every task of every counted game, one line each, in
// "verlauf.csv" beside the game's three files.  It is a CSV that a German
// spreadsheet opens by double-click: UTF-8 with a byte-order mark, ";"
// between fields, CR LF, quoted where a field holds ";", a quote or a
// line break.  Nothing of it is ever drawn on the game's picture.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace vp::history {

inline constexpr const char* kHistoryFile = "verlauf.csv";
// Present in the data folder: the history is switched off.
inline constexpr const char* kHistoryOffMarker = "verlauf.aus";
// The lines of games that found the history locked to the end of the
// program, each time in a file of their own beside it, which the next
// start or command of the history takes in.
inline constexpr const char* kLateLinesPrefix = "verlauf-nachtrag-";

// The columns every line has, first and in this order; a later version may
// add more at the end.
inline constexpr const char* kColumns[] = {"Spiel",       "Datum",   "Spieler",       "Aufgabe", "Name",  "Gegner",
                                           "Maximalzahl", "Modus",   "Rechenzeichen", "Zahl1",   "Zahl2", "Ergebnis",
                                           "Eingabe",     "Richtig", "Sekunden",      "Ausgang"};
inline constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// One task of one game as the file keeps it.  Texts are UTF-8.
struct Row {
    std::string game;      // the game's id, the same on all its lines
    std::string date;      // ISO 8601 local time with offset
    int player = 1;        // 1 or 2
    int task = 1;          // 1-4
    std::string name;      // the child
    std::string opponent;  // the other child of a two-player game, else empty
    int maximum = 0;
    std::string mode;                       // "N" result asked, "L1" first number asked, "L2" second number asked
    char op = '+';                          // + - : *
    int first = 0, second = 0, result = 0;  // the task's true numbers
    bool answered = false;                  // false: the box showed nothing
    int answer = 0;
    bool right = false;
    int tenths = 0;       // seconds the box was open, in tenths
    std::string outcome;  // "gewonnen", "verloren", "unentschieden"
};

// The byte-order mark and the header line.
std::string headerLine();
// One row as a line with its CR LF.
std::string encodeRow(const Row& row);
// A field as the file writes it: quoted where needed; a name that starts
// with "=", "+", "-" or "@" gets an apostrophe first, so that no
// spreadsheet takes it for a formula.
std::string encodeField(std::string_view text, bool isName = false);

struct ReadCounts {
    long rows = 0;     // good lines handed on
    long damaged = 0;  // lines skipped: torn, junk, wrong number of fields, values out of range
};

// Hands every good line to `row` in file order.  Forgiving: LF endings,
// no byte-order mark, a header anywhere or none, blank lines; a damaged
// line is skipped, counted and, if asked, handed to `damaged` as it
// stands (without its line end), so that a rewrite can keep it.
ReadCounts readHistory(std::string_view bytes, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view line)>& damaged = {});

// What readHistory makes of each record, for a rewrite that must keep what
// it does not change byte for byte.
enum class LineKind { Blank, Header, Row, Damaged };
// Every record in file order with its bytes as they stand, its line end
// and a byte-order mark before it included, so that the pieces put
// together give the file back; `row` is set for a good line only.
void forEachLine(std::string_view bytes,
                 const std::function<void(LineKind kind, const Row* row, std::string_view raw)>& line);

// The history's bytes in file order, handed to `piece` in as many pieces
// as they come: a file read as it is read, so that a long history is never
// held whole; bytes in memory are one piece.
using Pieces = std::function<void(const std::function<void(std::string_view piece)>& piece)>;

// forEachLine over bytes that come in pieces: a record split between two
// pieces, even one whose quoted field runs over many lines, reads as if it
// had come whole.  `wanted`, if given, is asked about each line that can
// only be a record of its own (no quote in it, not a header) before it is
// read; a line it turns away is neither read nor handed on.
class LineReader {
public:
    using Line = std::function<void(LineKind kind, const Row* row, std::string_view raw)>;
    using Wanted = std::function<bool(std::string_view line)>;
    explicit LineReader(Line line, Wanted wanted = {});
    ~LineReader();
    void feed(std::string_view more);
    // The bytes kept back for a record not yet whole are read as they are.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// readHistory over bytes that come in pieces; with `wanted`, only the
// lines it keeps (and those it is not asked about) are read and counted.
ReadCounts readHistory(const Pieces& pieces, const std::function<void(const Row&)>& row,
                       const std::function<void(std::string_view line)>& damaged = {},
                       const LineReader::Wanted& wanted = {});

// Whether any field of a line, also a damaged one, is exactly `name`.
bool lineHoldsName(std::string_view line, std::string_view name);
// The line with its Gegner field empty, the rest of its bytes unchanged.
std::string withoutOpponent(std::string_view line);

}  // namespace vp::history
