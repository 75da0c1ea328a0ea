// The program entry: the command line, the real window, then the game.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "program/data_folder.h"
#include "program/history_commands.h"
#include "program/options.h"
#include "program/program.h"
#include "program/report_commands.h"

// Parses the command line, then either runs one command and returns its exit code or starts the
// game. Commands leave before the window is opened. For play, the data folder is entered first,
// because the game's files are opened from the current folder. If that fails, the window is
// started just to show the error, and stderr takes the message when even the window cannot start.
// Access modes are set after each successful start and before anything is shown, and each such
// start is paired with a stop before returning.
int main(int argc, char** argv) {
    vp::ProgramOptions options;
    std::string error;
    if (!vp::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "virezi-ploxter: %s\nHilfe: virezi-ploxter --help\n", error.c_str());
        return 2;
    }
    using Command = vp::ProgramOptions::Command;
    switch (options.command) {
    case Command::Help: std::fputs(vp::helpText().c_str(), stdout); return EXIT_SUCCESS;
    case Command::Version: std::puts("virezi-ploxter " VP_VERSION); return EXIT_SUCCESS;
    case Command::Report: return vp::runReportCommand(options);
    case Command::Sheet: return vp::runSheetCommand(options);
    case Command::Play: break;
    case Command::Import:
    case Command::Forget:
    case Command::HistoryOn:
    case Command::HistoryOff: return vp::runHistoryCommand(options);
    }
    const platform::AccessModes modes{.keyboard = options.keyboard, .speech = options.speak};
    if (auto folderError = vp::enterDataFolder(options)) {
        if (!platform::sdl::start()) {
            vp::reportOnStderr(*folderError);
            return EXIT_FAILURE;
        }
        platform::setAccessModes(modes);
        const int code = vp::stopWithError(*folderError);
        platform::sdl::stop();
        return code;
    }
    if (!platform::sdl::start()) return EXIT_FAILURE;
    platform::setAccessModes(modes);
    static vp::GameState game;  // the one program-wide record
    game.practiceRounds = options.practice;
    const int code = vp::runProgram(game);
    platform::sdl::stop();
    return code;
}
