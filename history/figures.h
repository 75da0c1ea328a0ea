// What the history says of each child, gathered line by line as the reader
// hands them on: the report and the practice sheet are made from these
// figures.  Nothing here keeps the lines themselves; what grows with the
// history is one entry per fact met and per week played.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/history.h"

namespace vp::history {

// When a line happened: its game's moment (seconds since 1970, UTC, up to
// 2106), then its place among the lines gathered.  Small, as every fact
// keeps four of them.
struct When {
    std::uint32_t instant = 0;
    std::uint32_t line = 0;
    bool operator<(const When& o) const { return instant != o.instant ? instant < o.instant : line < o.line; }
};

// "2026-03-02T16:05:00+01:00" (or "Z"): the instant and the local date as
// a day number since 1970-01-01.  False for anything else.
bool parseDate(std::string_view date, long long& instant, int& localDay);
// Day number to "02.03.2026".
std::string dayText(int day);
// The Monday of the day's week.
int weekStart(int day);
// The ISO week number of the day.
int isoWeek(int day);

inline constexpr char kOperations[4] = {'+', '-', ':', '*'};
int operationIndex(char op);           // + - : *  ->  0-3
int modeIndex(std::string_view mode);  // N L1 L2  ->  0-2

struct Share {
    std::int32_t right = 0, total = 0;
    void add(bool r) {
        ++total;
        right += r;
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
    int mode = 0;  // 0 result, 1 first number, 2 second number asked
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
    // The distinct wrong answers, at most kWrongKept, are kept apart from
    // the facts (ChildFigures::wrongAnswers): most facts have none, and
    // every line looks into its fact.
    int firstWrong = -1;
    int wrongCount = 0;
    // Right in each of its last three meetings: practised enough.
    bool mastered() const { return recentCount == 3 && recentRight[0] && recentRight[1] && recentRight[2]; }
};
inline constexpr size_t kWrongKept = 6;

std::uint64_t factKey(char op, int first, int second);

// The facts of one child by their keys: an open table in one block, as
// every line of the history looks up its fact.
class FactTable {
public:
    Fact* find(std::uint64_t key);
    const Fact* find(std::uint64_t key) const { return const_cast<FactTable*>(this)->find(key); }
    // The fact, made empty where it is new.
    Fact& at(std::uint64_t key);
    template <class Visit>
    void forEach(Visit visit) const {
        for (const Slot& s : slots_)
            if (s.used) visit(s.fact);
    }
    size_t size() const { return count_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        Fact fact;
    };
    size_t home(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

struct GameFigures {
    std::string id;
    int player = 0;
    When when;
    int day = 0;  // local date
    std::string date;
    int maximum = 0;
    int mode = 0;
    std::string opponent;
    std::string outcome;
    int right = 0, tasks = 0;
    std::array<char, 4> operations{};  // by task number; 0 where none
};

struct Duel {
    long won = 0, lost = 0, draws = 0;
};

struct ChildFigures {
    std::string name;
    long games = 0;
    Share all;
    std::array<Share, 4> operations;
    std::array<Share, 3> modes;
    std::map<int, std::array<Share, 4>> weeks;        // by the week's Monday
    std::map<int, std::pair<When, int>> weekMaximum;  // the maximum of each week's last game
    struct Played {
        When when;
        int right = 0, tasks = 0;
    };
    std::vector<Played> lastGames;  // the ten latest, oldest first
    GameFigures latest;             // the latest game
    FactTable facts;
    std::map<std::string, Duel> duels;
    // How often a box was open for each number of tenths of a second, per
    // operation: a count for each up to kTenthsCounted, beyond in a map.
    static constexpr int kTenthsCounted = 3000;
    std::array<std::vector<std::uint32_t>, 4> tenths;
    std::array<std::map<int, long>, 4> longTenths;
    struct WrongKept {
        WrongAnswer answer;
        int next = -1;  // the fact's next, or -1
    };
    std::vector<WrongKept> wrongKept;
    std::vector<WrongAnswer> wrongAnswers(const Fact& fact) const;

    // Share right over the ten latest games.
    Share lastTen() const;
    // The operation with the lowest share right (the first of + - : * on a
    // tie); -1 when none was met.
    int weakestOperation() const;
    // Median seconds per task of the operation, in tenths, boxes never
    // opened left out; -1 when there are none.
    int medianTenths(int operation) const;
    const Fact* fact(char op, int first, int second) const;
    // The facts missed at least once, most misses first, then the newest
    // miss first, ties by the order of the lines.
    std::vector<const Fact*> missedFacts() const;

    GameFigures current;   // the game whose lines are being read
    std::string lastDate;  // of the child's line before, and its moment
    std::uint32_t lastInstant = 0;
    int lastDay = 0;
    bool inGame = false;
    std::array<Share, 4>* currentWeek = nullptr;
};

// Gathers the figures of every child, or only of `only` when not empty.
class Gatherer {
public:
    explicit Gatherer(std::string only = {}) : only_(std::move(only)) {}
    void add(const Row& row);
    // Closes the games still open; then the children, ordered by name.
    std::vector<ChildFigures*> finish();
    bool knows(const std::string& name) const { return children_.count(name) != 0; }

private:
    void closeGame(ChildFigures& c);
    std::string only_;
    std::unordered_map<std::string, ChildFigures> children_;
    ChildFigures* last_ = nullptr;
    std::uint32_t line_ = 0;
};

// Text for HTML: & < > " ' escaped.
std::string escapeHtml(std::string_view text);
// The start of a self-contained German page up to its <body>: nothing may
// be fetched, only its own style and pictures made of data run.  `title`
// is HTML already.
std::string pageStart(const std::string& title, const char* style);
// Whether `bytes` begin as a page of pageStart does, up to its title: a
// report or sheet of the program's, which a new one may replace.
bool startsAsOurPage(std::string_view bytes);
// "7 · 8", "56 : 7", "12 − 5", "3 + 4" in a worksheet's signs.
std::string operatorSign(char op);

}  // namespace vp::history
