// The desktop program's command line.  Started bare, the program plays in
// the current folder, as it always has; the options are the surroundings'
// (where the files live) and the commands that work on the history instead
// of playing.
#pragma once

#include <string>
#include <vector>

namespace vp {

struct ProgramOptions {
    enum class Command {
        Play,        // the game
        Help,        // --help
        Version,     // --version
        Report,      // --report [--name NAME] [--short] [FILE.html]
        Sheet,       // --sheet NAME [FILE.html]
        Import,      // --import FILE...
        Forget,      // --forget NAME [--yes]
        HistoryOff,  // --history off
        HistoryOn,   // --history on
    };
    Command command = Command::Play;
    std::string dataFolder;          // --data-folder DIR: made if missing, then the working folder
    std::string defaults;            // --defaults DIR: where the missing files are copied from
    std::string name;                // the child a command is about
    std::vector<std::string> files;  // the files a command reads or writes
    bool yes = false;                // --yes: no question on the terminal
    bool keyboard = false;           // --keyboard: played without a mouse
    bool speak = false;              // --speak: the game's words spoken
    bool shortReport = false;        // --short: the report's summary pages only
    bool practice = false;           // --practice: every game a practice round
};

// Reads argv.  False on anything it does not know, with a German message
// in `error`; the program then ends with exit code 2.
bool parseOptions(int argc, char** argv, ProgramOptions& options, std::string& error);

// The text of --help, German, UTF-8 (it goes to a terminal).
std::string helpText();

}  // namespace vp
