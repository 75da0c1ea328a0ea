// The desktop program's commands on the history: gathering other devices'
// histories, forgetting a child, switching the history off and on.  They
// work in the data folder and never open a window.  The browser's panel
// makes its edits with the same functions, in its report module.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "program/history_edits.h"
#include "program/options.h"

namespace vp {

// Each returns the exit code: 0 done, 1 not done (the history could not
// be written, or the question was answered no), 2 a name or a file the
// command does not know.  Messages are German, UTF-8, on `out` and `err`.

// Gathers the files (paths) into the history of the current folder.
int importHistories(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                    const std::vector<std::string>& shownAs = {});
// Asks on `in` unless `yes`.
int forgetChild(const std::string& name, bool yes, std::istream& in, std::ostream& out, std::ostream& err);
int switchHistory(bool on, std::ostream& out, std::ostream& err);

// The command of `options` in its data folder, files taken relative to
// the folder the program was started in.
int runHistoryCommand(const ProgramOptions& options);

// Whether the person at the terminal says yes to `question` (on `err`,
// answered on `in`): never without a terminal's answer.
bool askedYes(const std::string& question, std::istream& in, std::ostream& err);

}  // namespace vp
