#include "history/record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "screens/evaluation/results.h"
#include "screens/game/task_generator.h"

namespace vp::history {

std::string isoDate(const platform::WallClock& c) {
    char b[40];
    // The sign is printed apart, so the division works on the bare amount: -90 minutes gives
    // "-01:30".
    const int offset = c.utcOffsetMinutes < 0 ? -c.utcOffsetMinutes : c.utcOffsetMinutes;
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, c.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return b;
}

std::string gameId(const platform::WallClock& c, std::uint64_t bits) {
    char b[48];
    std::snprintf(b, sizeof b, "S-%04d%02d%02d-%02d%02d%02d-%08x", c.year, c.month, c.day, c.hour, c.minute, c.second,
                  static_cast<unsigned>(bits & 0xFFFFFFFFu));
    return b;
}

// Floor after adding a half: 1.25 s gives 12.5 + 0.5 = 13 tenths.
int tenthsOf(double seconds) { return static_cast<int>(std::floor(seconds * 10 + 0.5)); }

std::vector<Row> rowsOfGame(const GameState& g, const std::string& id, const std::string& date) {
    std::vector<Row> rows;
    Mode mode = Mode::Result;
    if (!parseMode(g.settings.taskMode, mode)) return rows;
    const int players = g.playerCount == 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        for (int i = 0; i < 4; ++i) {
            const char op = taskOperator(g, p, i);
            if (op == 0) break;
            const Task& t = g.sheets[p][i];
            Row r;
            r.game = id;
            r.date = date;
            r.player = p + 1;
            r.task = i + 1;
            r.name = platform::utf8Text(g.playerNames[p]).bytes();
            if (players == 2) r.opponent = platform::utf8Text(g.playerNames[1 - p]).bytes();
            r.maximum = g.maxNumbers[p];
            r.mode = mode;
            r.op = op;
            r.first = t.firstOperand;
            r.second = t.secondOperand;
            r.result = t.result;
            r.answered = !g.shownAnswers[4 * p + i].empty();
            r.answer = t.answer;
            r.right = answeredRight(g, t);
            r.tenths = tenthsOf(g.openSeconds[p][i]);
            r.outcome = outcomeOf(g, p);
            r.practice = g.practiceSheets[p];
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

bool switchedOff() {
    std::string bytes;
    Text why;
    // A marker that is there but cannot be read still says off.
    return platform::readFile(kHistoryOffMarker, bytes, why) != platform::ReadResult::NotFound;
}

std::vector<Row> recordGame(GameState& g) {
    sayTrouble(g, false);
    if (switchedOff()) return {};
    const platform::WallClock now = platform::wallClock();
    std::vector<Row> rows = rowsOfGame(g, gameId(now, platform::systemRandomBits()), isoDate(now));
    if (rows.empty()) return rows;
    platform::Utf8 lines;
    for (const Row& r : rows) lines += encodeRow(r);
    platform::appendToFileSoon(kHistoryFile, lines, headerLine(), kLateLinesPrefix);
    // Where the machine appends at once, what went wrong is known now.
    sayTrouble(g, false);
    return rows;
}

namespace {

// A late file's lines, game by game, as the game wrote them.
struct LateGame {
    std::string id, lines;
    bool there = false;  // the history holds its lines already
};

std::vector<LateGame> lateGames(std::string_view lines) {
    std::vector<LateGame> games;
    while (!lines.empty()) {
        const size_t end = std::min(lines.find('\n'), lines.size() - 1) + 1;
        const std::string_view line = lines.substr(0, end);
        const std::string_view id = line.substr(0, line.find(';'));
        // A line that starts with no game's id (one a quoted line break
        // began) goes with the lines before it.
        if (isGameId(id) ? games.empty() || games.back().id != id : games.empty())
            games.push_back({std::string(isGameId(id) ? id : std::string_view()), {}});
        games.back().lines += line;
        lines.remove_prefix(end);
    }
    return games;
}

// Marks the games whose id begins a line of the history, read as it comes
// with no more of a line held than an id is long.
class GamesThere {
public:
    explicit GamesThere(std::vector<LateGame>& games) : games_(games) {}
    void feed(std::string_view piece) {
        for (const char c : piece) {
            if (c == '\n') {
                first_.clear();
                inFirst_ = true;
            } else if (!inFirst_) {
                continue;
            } else if (c == ';' || first_.size() > kIdLength) {
                for (LateGame& g : games_) g.there = g.there || (!g.id.empty() && g.id == first_);
                inFirst_ = false;
            } else {
                first_ += c;
            }
        }
    }

private:
    static constexpr size_t kIdLength = std::string_view("S-20261225-120000-3fa9c2d1").size();
    std::vector<LateGame>& games_;
    std::string first_;  // the line's first field so far
    bool inFirst_ = true;
};

}  // namespace

void takeInLateLines() {
    const std::string header = headerLine().bytes();
    for (const std::string& name : platform::filesStartingWith(kLateLinesPrefix)) {
        std::string late;
        Text why;
        if (platform::readFile(name.c_str(), late, why) != platform::ReadResult::Ok) continue;
        // As the game wrote it: the header, then whole lines of its games.
        std::string_view lines(late);
        if (lines.substr(0, header.size()) == header) lines.remove_prefix(header.size());
        std::vector<LateGame> games = lateGames(lines);
        // One game of the file may be in the history while another is not
        // (an append answered busy that went in all the same, or another
        // tab that took it in): only the games it lacks go in.
        bool added = false;
        why = platform::editGrowingFile(
            kHistoryFile, platform::EditKind::Append,
            [&](const platform::Pieces& current, const platform::Put& put) {
                for (LateGame& g : games) g.there = false;
                GamesThere there(games);
                bool empty = true;
                char last = '\n';
                current([&](std::string_view piece) {
                    if (piece.empty()) return;
                    there.feed(piece);
                    empty = false;
                    last = piece.back();
                });
                added = false;
                for (const LateGame& g : games) {
                    if (g.there) continue;
                    if (!added) put(empty ? std::string_view(header) : platform::lineEndAfter(last));
                    added = true;
                    put(g.lines);
                }
                return Text();
            },
            3000);
        if (!why.empty()) continue;
        platform::removeFile(name.c_str());
        if (added) platform::sayAside(platform::Utf8("In den Verlauf nachgetragen: " + name + "."));
    }
}

void sayTrouble(GameState& g, bool wait) {
    const platform::AppendFailures trouble = platform::appendFailures(wait);
    // Nothing is lost while lines wait, and the storage says each wait
    // once: a wait is never taken for a failure.
    if (!trouble.waiting.empty())
        platform::sayAside(platform::Utf8("Die Zeilen warten auf den Verlauf (") + trouble.waiting +
                           platform::Utf8(") und kommen mit dem n\u00E4chsten Spiel dazu; das Spiel geht weiter."));
    if (trouble.failed.empty() || g.historyTroubleSaid) return;
    g.historyTroubleSaid = true;
    platform::sayAside(platform::Utf8("Der Verlauf wurde nicht gespeichert (") + trouble.failed +
                       platform::Utf8("); das Spiel geht weiter."));
}

}  // namespace vp::history
