// The desktop program's commands on the history: gathering other devices'
// histories, forgetting a child, switching the history off and on.  They
// work in the data folder and never open a window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "program/options.h"

namespace vp {

// Each returns the exit code: 0 done, 1 not done (the history could not
// be written, or the question was answered no), 2 a name or a file the
// command does not know.  Messages are German, UTF-8, on `out` and `err`.

// Adds the lines of other histories that are not there yet (the same
// game, player and task); damaged lines are counted, not taken.  Files
// are read whole before anything is written; one unknown file and nothing
// is added.  `shownAs`, if given, names the files in the messages.
int importHistories(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                    const std::vector<std::string>& shownAs = {});
// Removes a child's lines, empties Gegner where it names the child, drops
// damaged lines that hold the name; asks on `in` unless `yes`.
int forgetChild(const std::string& name, bool yes, std::istream& in, std::ostream& out, std::ostream& err);
int switchHistory(bool on, std::ostream& out, std::ostream& err);

// The command of `options` in its data folder (made if missing), files
// taken relative to the folder the program was started in.
int runHistoryCommand(const ProgramOptions& options);

}  // namespace vp
