// The commands that print what the history says: the report and a child's
// practice sheet, written as HTML files.  Run before the program moves into
// its data folder, so that a file named on the command line is the
// caller's.
#pragma once

#include "program/options.h"

namespace vp {

// --report [--name NAME] [FILE.html]: the exit code.
int runReportCommand(const ProgramOptions& options);
// --sheet NAME [FILE.html]: the exit code.
int runSheetCommand(const ProgramOptions& options);

}  // namespace vp
