// Gathering and deleting on the history's bytes alone, with no file: the
// desktop's commands and the browser's panel make the same edits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "history/history.h"

namespace vp::history {

// What a merge made of another device's history.
struct MergeCounts {
    long added = 0;    // good lines new to the history, added
    long known = 0;    // the same game, player and task already there
    long damaged = 0;  // lines skipped: not taken
};

// Gathers other devices' histories into one, a line at a time, so that no
// file is held whole: the lines the history has (each good line's game,
// player and task), and each line of a source it has not yet, written
// after them as the history writes its lines.
class Merge {
public:
    using Put = std::function<bool(std::string_view bytes)>;

    // The history as it stands.
    void know(const Pieces& history);
    // Hands `put` the good lines of `source` that are new, each known from
    // then on (the header first into an empty history, a line end first
    // after a torn last line).  False when the source holds something but
    // neither a header nor a good line: not a history of this game, and
    // nothing of it was put.
    bool add(const Pieces& source, MergeCounts& counts, const Put& put);

private:
    bool knownBefore(const Row& row);

    // Per game, a bit for each of its eight lines (player, task).
    std::unordered_map<std::string, std::uint8_t> known_;
    bool empty_ = true;
    char last_ = '\n';  // the history's last byte, or of the lines put after it
};

struct ForgetCounts {
    long own = 0;       // the child's lines, removed
    long games = 0;     // the games those lines are of
    long opponent = 0;  // lines naming the child as Gegner, Gegner emptied
    long damaged = 0;   // damaged lines holding the name, removed
};

// `current` without the child: its lines removed, and every damaged line
// in which the name stands between non-letters (an unclosed quote or a
// torn line may hold it anywhere); the name emptied where it is Gegner;
// every other byte kept.
std::string forgetInHistory(std::string_view current, const std::string& name, ForgetCounts& counts);

}  // namespace vp::history
