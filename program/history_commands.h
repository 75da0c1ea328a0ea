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
// Asks on `terminal` unless `yes`; without a terminal (null) and without
// `yes` refused.
int forgetChild(const std::string& name, bool yes, std::istream* terminal, std::ostream& out, std::ostream& err);
int switchHistory(bool on, std::ostream& out, std::ostream& err);

// The command of `options` in its data folder, files taken relative to
// the folder the program was started in.
int runHistoryCommand(const ProgramOptions& options);

// The question before a change that cannot be undone (replacing a file,
// deleting a child), one rule for every command: yes with --yes (`yes`);
// without a terminal to answer on (`terminal` null) nobody is asked, and
// the refusal and the way round it are said on `err` ("... Ersetzen nur
// mit --yes."), which the command ends with exit code 2; else `what` and
// "`action`? [j/N]" are asked on `err` and answered on `terminal`.
enum class Asked { Yes, No, Refused };
Asked askFirst(const std::string& what, const std::string& action, bool yes, std::istream* terminal, std::ostream& err);
// Standard input, if it is a terminal; else null.
std::istream* terminalInput();

}  // namespace vp
