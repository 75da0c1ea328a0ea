// The desktop program's commands on the history: gathering other devices'
// histories, forgetting a child, switching the history off and on.  They
// work in the data folder and never open a window.  The browser's panel
// makes its edits with the same functions, in its report module.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "history/merge.h"
#include "platform/platform.h"
#include "program/options.h"

namespace vp {

using platform::Text;
using platform::Utf8;

// One file to gather: its name in messages, how to read it, and what the
// gathering made of it.
struct ImportFile {
    Utf8 shownAs;
    std::function<platform::ReadResult(const platform::Piece& piece, Text& why)> read;
    history::MergeCounts counts;
};

enum class Imported {
    Done,
    Refused,     // a file missing, not a file, unreadable or not a history: nothing added
    NotWritten,  // the history could not be written: nothing added
};

// Adds the lines of `files` that the history has not yet (the same game,
// player and task), read as they come, in one edit of the history: one
// refused file and nothing is added.  Damaged lines are counted, not
// taken.  What went wrong, in German, in `said`.
Imported importInto(std::vector<ImportFile>& files, Utf8& said, int lockWaitMillis = platform::kWaitForever);
// "tablet.csv: 3 Zeilen übernommen, 0 schon vorhanden, 1 Zeile beschädigt
// und nicht übernommen."
Utf8 importedText(const ImportFile& file);

// Removes a child's lines, empties Gegner where it names the child, drops
// damaged lines that hold the name, in one edit of the history; the
// reason if it could not be written.
Text removeChild(const std::string& name, history::ForgetCounts& done);
// "Zoë: 1 Zeile gelöscht, als Gegner in 1 Zeile entfernt."
Utf8 forgottenText(const std::string& name, const history::ForgetCounts& done);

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
