// The folder the desktop game plays in.  Started bare it is the current
// folder, as it always was; the launcher asks for the player's own folder
// by handing over the installation's default files (--defaults), and
// --data-folder names one outright.  A folder that cannot be got ready is
// a reason not to start, told on the game's own error screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "program/options.h"

namespace vp {

using platform::Text;

// The player's own folder by the XDG rules: $XDG_DATA_HOME if it is an
// absolute path, else the home's .local/share, with "virezi-ploxter"
// appended.  The home is $HOME if it is an absolute path, else the one the
// user database has (`userHome`).  Never a folder at the root: no home, a
// home that is "/" or an XDG_DATA_HOME that is "/" is an error (German) in
// `error`.
std::optional<std::string> perUserFolder(const char* xdgDataHome, const char* home, const std::string& userHome,
                                         platform::Utf8& error);

// The home folder of the user the process runs as, from the user database
// ("" if it has none).
std::string userDatabaseHome();

// A path as its owner says it: under `home` (resolved, as the path is)
// with "~" for the home, else as it is; the account's home never shows.
std::string pathAsSaid(const std::string& path, const std::string& home);
// The home of pathAsSaid: $HOME if it is an absolute path, else the user
// database's, resolved; "" if there is none.
std::string resolvedHome();

// Makes `folder` with any folders above it that are missing, then copies
// each of the three files that is missing there from `defaults` (none if
// `defaults` is empty); files already there are kept.  The error names the
// folder or file, as it is, and the reason.
std::optional<platform::Utf8> prepareDataFolder(const std::string& folder, const std::string& defaults);

// The folder these options and the process's environment ask for: the
// one named, the player's own where the defaults are handed over, or ""
// for the current folder.  Nothing is made.
std::optional<std::string> chosenDataFolder(const ProgramOptions& options, platform::Utf8& error);

// The whole start-up of the folder for these options and the process's
// environment: decided, made, filled, and made the current folder.  The
// error is the text of the error screen, in its code page.
std::optional<Text> enterDataFolder(const ProgramOptions& options);

// The way of every command of the history into its folder: `files` (the
// command line's) made absolute against the folder the program was
// started in, then the data folder made the current one, made first if
// `make`, and tidied.  False when there is none to be had, said on stderr
// (German, UTF-8); a folder that is not there and not to be made holds no
// history.
bool enterCommandFolder(const ProgramOptions& options, bool make, std::vector<std::string>& files);

// What the folder's writers left behind goes before anything is read:
// the temporaries of the game's files and the history that a kill left,
// and the lines of games that found the history locked (taken into it;
// what is taken is said aside).
void tidyDataFolder();

}  // namespace vp
