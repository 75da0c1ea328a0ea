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

private:
    struct Child {
        ChildFigures figures;
        GameFigures current;  // the game whose lines are being read
        bool inGame = false;
        std::array<Share, 4>* week = nullptr;  // the current game's week
    };
    Child& childOf(const std::string& name);
    static void startGame(Child& c, const Row& r, When when);
    static void closeGame(Child& c);
    static void countTask(Child& c, const Row& r);
    static void meetFact(ChildFigures& c, const Row& r, When when);
    std::string only_;
    std::unordered_map<std::string, Child> children_;
    Child* last_ = nullptr;
    std::uint32_t line_ = 0;
};

}  // namespace vp::history
