// What the history says of each child: the figures the report and the
// practice sheet are made from, as the gatherer (gatherer.h) leaves them.
// Nothing here keeps the lines themselves; what grows with the history is
// one entry per fact met and per week played.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/history.h"

namespace vp::history {

// When a line happened: its game's moment (seconds since 1970, UTC, up to
// 2106), then its place among the lines gathered.
struct When {
    std::uint32_t instant = 0;
    std::uint32_t line = 0;
    bool operator<(const When& o) const { return instant != o.instant ? instant < o.instant : line < o.line; }
};

inline constexpr char kOperations[4] = {'+', '-', ':', '*'};
int operationIndex(char op);  // + - : *  ->  0-3

struct Share {
    std::int32_t right = 0, total = 0;
    void add(bool r) {
        ++total;
        right += r;
    }
    Share& operator+=(const Share& other) {
        right += other.right;
        total += other.total;
        return *this;
    }
    // Percent, rounded half up; -1 when nothing was met.
    int percent() const {
        return total ? static_cast<int>((std::int64_t{right} * 200 + total) / (std::int64_t{total} * 2)) : -1;
    }
};

// A task as it was put to the child: its numbers in their order and the
// mode, which says the number asked.
struct TaskAsked {
    char op = '+';
    int first = 0, second = 0, result = 0;
    Mode mode = Mode::Result;
    bool operator==(const TaskAsked&) const = default;
};

struct WrongAnswer {
    TaskAsked task;
    bool answered = false;  // false: the box stayed empty
    int answer = 0;
    int count = 0;
};

// A fact: the operation with its two numbers, the two of "+" and "*" in
// either order being one fact (7 * 8 and 8 * 7).
struct Fact {
    char op = '+';
    int a = 0, b = 0;  // for "+" and "*" a <= b
    Share share;
    int misses = 0;
    When lastMiss;
    TaskAsked lastMissed;
    std::array<bool, 3> recentRight{};  // the last three meetings, newest first
    std::array<When, 3> recentWhen{};
    int recentCount = 0;
    std::vector<WrongAnswer> wrongAnswers;  // the distinct ones, at most kWrongKept, in the order first given
    // The local day of the meeting that last made it learnt.
    int learntDay = kNoDay;
    static constexpr int kNoDay = INT32_MIN;
    // Learnt: right in each of its last three meetings.  The sheet, the
    // report and the practice round all ask this one rule.
    bool learnt() const { return recentCount == 3 && recentRight[0] && recentRight[1] && recentRight[2]; }
};
inline constexpr size_t kWrongKept = 6;

std::uint64_t factKey(char op, int first, int second);

struct GameFigures {
    std::string id;
    int player = 0;
    When when;
    int day = 0;  // local date
    std::string date;
    int maximum = 0;
    Mode mode = Mode::Result;
    std::string opponent;
    Outcome outcome = Outcome::Lost;
    bool practice = false;  // a practice round
    int right = 0, tasks = 0;
    std::array<char, 4> operations{};  // by task number; 0 where none
};

struct Duel {
    long won = 0, lost = 0, draws = 0;
};

// One calendar week of a child's games, from Monday.
struct Week {
    std::array<Share, 4> operations;  // by operationIndex, of the normal games
    long games = 0;
    long practiceRounds = 0;   // of the games
    std::uint8_t days = 0;     // a bit for each day played, Monday the lowest
    long answeringTenths = 0;  // the time the answer boxes were open
    When last;                 // the week's last game
    int maximum = 0;           //   and its maximum
    int daysPlayed() const;
};

// What "am schwersten" says: an operation is hard only beside others, and
// only after enough tasks to tell.
struct Hardest {
    enum class Kind {
        TooFew,    // fewer than kEnoughTasks in every operation
        AllRight,  // not one task wrong
        Only,      // one operation with enough tasks: its share, no verdict
        Lowest,    // the lowest share, with those within one task's worth of it
    };
    Kind kind = Kind::TooFew;
    std::vector<int> operations;  // Only and Lowest: by operationIndex, in the order + - : *
};
inline constexpr int kEnoughTasks = 10;
// A share of fewer tasks than this is shown as resting on few.
inline constexpr int kFewTasks = 5;

// A practice round's tasks are the child's weakest facts: they count in
// the facts, the tasks and the modes, but not in the shares that speak of
// the games as the game deals them (each operation's, each week's, the last
// ten games') nor in the duels.
struct ChildFigures {
    std::string name;
    long games = 0;
    long practiceRounds = 0;  // of the games
    Share all;
    std::array<Share, 4> operations;  // of the normal games
    std::array<Share, 3> modes;       // by Mode
    std::map<int, Week> weeks;        // by the week's Monday
    long answeringTenths = 0;         // the time the answer boxes were open, in tenths of a second
    struct Played {
        When when;
        int right = 0, tasks = 0;
    };
    std::vector<Played> lastGames;                  // the ten latest normal games, oldest first
    GameFigures latest;                             // the latest game
    std::unordered_map<std::uint64_t, Fact> facts;  // by factKey
    // Only games whose two sides both read: each child of a duel tells the
    // same record of it.
    std::map<std::string, Duel> duels;
    // How often a box was open for each number of tenths of a second, per
    // operation (never opened: not counted).
    std::array<std::map<int, long>, 4> tenths;

    // Share right over the ten latest games.
    Share lastTen() const;
    // Share right over the normal games' tasks, all operations together.
    Share normalGames() const;
    long daysPlayed() const;
    Hardest hardest() const;
    // Median seconds per task of the operation, in tenths (of an even
    // number, the mean of the middle two, rounded half up), boxes never
    // opened left out; -1 when there are none.
    int medianTenths(int operation) const;
    const Fact* fact(char op, int first, int second) const;
    // The facts missed at least once, most misses first, then the newest
    // miss first, ties by the order of the lines.
    std::vector<const Fact*> missedFacts() const;
    // The facts still to practise: those of missedFacts() not yet learnt,
    // in its order, at most `most`.
    std::vector<const Fact*> factsToPractise(size_t most) const;
    // The facts missed once and learnt now, the latest learnt first.
    std::vector<const Fact*> learntFacts() const;
};

}  // namespace vp::history
