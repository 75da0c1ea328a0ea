// The commands that print what the history says: the report and a child's
// practice sheet, written as HTML files.  A file named on the command line
// is the caller's (relative to where the program was started); it never
// replaces the game's files or what is not a regular file, and a file
// that is not a page of the program's only after a yes.
#pragma once

#include "program/options.h"

namespace vp {

// --report [--name NAME] [FILE.html]: the exit code.
int runReportCommand(const ProgramOptions& options);
// --sheet NAME [FILE.html]: the exit code.
int runSheetCommand(const ProgramOptions& options);

}  // namespace vp
