// Gathers the figures of each child (figures.h) line by line as the reader
// hands them on; what it keeps of the game whose lines are being read is
// its own, apart from the figures it leaves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/figures.h"
#include "history/history.h"

namespace vp::history {

// Gathers the figures of every child, or only of `only` when not empty.
class Gatherer {
public:
    explicit Gatherer(std::string only = {}) : only_(std::move(only)) {}
    void add(const Row& row);
    // Closes the games still open; then the children, ordered by name.
    std::vector<const ChildFigures*> finish();
    bool knows(const std::string& name) const { return children_.count(name) != 0; }
    // A child's figures as far as the lines added go, without closing its
    // game: its facts are whole, its games' counts wait for finish().
    // Null for a name no line has.
    const ChildFigures* soFar(const std::string& name) const;

private:
    struct Child {
        ChildFigures figures;
        GameFigures current;  // the game whose lines are being read
        bool inGame = false;
        Week* week = nullptr;  // the current game's week
    };
    // A duel's two sides as their lines name them, until both have come.
    struct Side {
        std::string name, opponent;
        Outcome outcome = Outcome::Lost;
        bool practice = false;
        bool seen = false;
    };
    using Sides = std::array<Side, 2>;  // by player
    Child& childOf(const std::string& name);
    static void startGame(Child& c, const Row& r, When when);
    static void closeGame(Child& c);
    static void countTask(Child& c, const Row& r);
    static void meetFact(ChildFigures& c, const Row& r, When when);
    void meetSide(const Row& r);
    void countDuel(const Side& side);
    std::string only_;
    std::unordered_map<std::string, Child> children_;
    std::unordered_map<std::string, Sides> duels_;  // by game id: those with one side come, and the last counted
    std::string counted_;
    std::string lastSideGame_;
    int lastSidePlayer_ = 0;
    Child* last_ = nullptr;
    std::uint32_t line_ = 0;
};

}  // namespace vp::history
