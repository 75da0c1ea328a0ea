// Gathering and deleting on the history's bytes alone, with no file: the
// desktop's commands and the browser's panel make the same edits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"

namespace vp::history {

// The good lines of another device's history, and what a merge made of them.
struct MergeSource {
    std::vector<Row> rows;
    long damaged = 0;  // lines skipped: not taken
    long added = 0;    // set by mergeHistories
    long known = 0;    // the same game, player and task already there
};

// False when `bytes` hold something but neither a header nor a good line:
// not a history of this game.
bool readSource(std::string_view bytes, MergeSource& source);

// `current` with every row of the sources it does not have yet at its end,
// in order; a header first into an empty history.
std::string mergeHistories(std::string_view current, std::vector<MergeSource>& sources);

struct ForgetCounts {
    long own = 0;       // the child's lines, removed
    long opponent = 0;  // lines naming the child as Gegner, Gegner emptied
    long damaged = 0;   // damaged lines holding the name, removed
};

// `current` without the child: its lines and the damaged lines holding the
// name removed, the name emptied where it is Gegner, every other byte kept.
std::string forgetInHistory(std::string_view current, const std::string& name, ForgetCounts& counts);

}  // namespace vp::history
