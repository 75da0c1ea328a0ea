/*
 * Decides which folder the game's files live in, gets it ready and makes it the current one, so
 * that later code can open those files by bare name. A choice comes first and touches nothing on
 * disk. Missing folders and default files are then made, and the change of folder comes last. The
 * game's start and the history commands share the choice but report differently: one returns text
 * for the error screen, the other prints a line on stderr. Errors travel as UTF-8 and an empty
 * optional means success, except where the optional carries the chosen folder.
 */
#include "program/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "history/history.h"
#include "history/record.h"
#include "state/files.h"

namespace vp {

using platform::Utf8;

namespace {

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// The size test keeps the root: "/a//" becomes "/a", but "//" becomes "/" and not an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The messages are made in UTF-8 with the paths as they are; only the
// game's own error screen turns them into its code page.
Utf8 said(std::string message) { return Utf8(std::move(message)); }

std::string because(int error) { return "\n(" + platform::utf8Text(platform::errorReason(error)).bytes() + ")"; }

// mkdir -p: each missing folder of the path, private to the player as the
// XDG rules ask of the folders they make.
std::optional<Utf8> makeFolders(const std::string& folder) {
    const std::string failed = "Ordner kann nicht angelegt werden:\n" + folder;
    size_t at = 0;
    while (at != std::string::npos) {
        // Searching from at + 1 steps over a leading slash. "/a/b" gives "/a" and then, once find
        // returns npos, the whole "/a/b", which also ends the loop.
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (part.empty() || part == "/") continue;
        struct stat st {};
        // stat follows symbolic links, so a link to a folder counts as a folder.
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            // A file (or something else) where a folder must be.
            if (part == folder) return said(failed + because(ENOTDIR));
            return said(failed + "\n(kein Ordner: " + part + ")");
        }
        if (errno != ENOENT) return said(failed + because(errno));
        // EEXIST is no error: another process may have made the folder since the stat above. The
        // mode applies to new folders only; those already there keep theirs.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return said(failed + because(errno));
    }
    return std::nullopt;
}

std::optional<Utf8> copyMissing(const std::string& folder, const std::string& defaults, const char* name) {
    const std::string target = folder + "/" + name;
    struct stat st {};
    // Whatever bears the name counts as present, even an empty file; its content is not looked at.
    if (::stat(target.c_str(), &st) == 0) return std::nullopt;  // the player's own is kept
    const std::string source = defaults + "/" + name;
    std::string bytes;
    Text why;
    switch (platform::readFile(source.c_str(), bytes, why)) {
    case platform::ReadResult::Ok: break;
    case platform::ReadResult::NotFound: return said("Standarddatei nicht gefunden:\n" + source);
    case platform::ReadResult::Failed:
        return said("Lesefehler in Datei:\n" + source + "\n(" + platform::utf8Text(why).bytes() + ")");
    }
    why = platform::writeFile(target.c_str(), bytes);
    if (!why.empty())
        return said("Datei kann nicht angelegt werden:\n" + target + "\n(" + platform::utf8Text(why).bytes() + ")");
    return std::nullopt;
}

// One line on the terminal.
void sayOnStderr(const Utf8& message) {
    std::string line = message.bytes();
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "virezi-ploxter: %s\n", line.c_str());
}

}  // namespace

std::optional<std::string> perUserFolder(const char* xdgDataHome, const char* home, const std::string& userHome,
                                         Utf8& error) {
    std::string base;
    // A relative or unset XDG_DATA_HOME is passed over, not reported. "/data/" gives
    // "/data/virezi-ploxter"; "data" falls through to the home, where "/home/kind/" gives
    // "/home/kind/.local/share/virezi-ploxter".
    if (isAbsolute(xdgDataHome)) {
        base = withoutTrailingSlashes(xdgDataHome);
    } else {
        const std::string h = withoutTrailingSlashes(isAbsolute(home) ? std::string(home) : userHome);
        if (h.empty() || h[0] != '/') {
            error = said(
                "Kein Benutzerordner f\u00FCr die Spieldateien:\nHOME ist nicht gesetzt, und die Benutzerdatenbank "
                "nennt keinen.");
            return std::nullopt;
        }
        if (h == "/") {
            error = said(
                "Kein Benutzerordner f\u00FCr die Spieldateien:\nder Benutzerordner ist /, und dort legt "
                "VIREZI-PLOXTER nichts an.");
            return std::nullopt;
        }
        base = h + "/.local/share";
    }
    // Only XDG_DATA_HOME can lead here with "/", since the home branch has already appended its
    // own folders.
    if (base == "/") {
        error = said(
            "Kein Ordner f\u00FCr die Spieldateien:\nXDG_DATA_HOME ist /, und dort legt VIREZI-PLOXTER nichts "
            "an.");
        return std::nullopt;
    }
    return base + "/virezi-ploxter";
}

std::string userDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where the system names no limit, hence the fixed size to fall back on.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is not an error for getpwuid_r: it returns 0 and leaves `found`
    // null, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
    return found->pw_dir;
}

std::string pathAsSaid(const std::string& path, const std::string& home) {
    const std::string h = withoutTrailingSlashes(home);
    // The slash after the home must be there: with home "/home/kind", "/home/kind/x" becomes
    // "~/x", while "/home/kinder/x" stays whole. The home itself, having nothing after it, is also
    // returned unchanged.
    if (h.empty() || h == "/" || path.size() <= h.size() || path.compare(0, h.size(), h) != 0 || path[h.size()] != '/')
        return path;
    return "~" + path.substr(h.size());
}

std::string resolvedHome() {
    const char* home = std::getenv("HOME");
    const std::string chosen = isAbsolute(home) ? std::string(home) : userDatabaseHome();
    if (chosen.empty()) return {};
    char full[PATH_MAX];
    // A home that cannot be resolved, for one because it does not exist, is returned as it was
    // named.
    return ::realpath(chosen.c_str(), full) ? std::string(full) : chosen;
}

std::optional<Utf8> prepareDataFolder(const std::string& folder, const std::string& defaults) {
    // The folders must exist before a file can be copied into them. The first error ends the work,
    // and what was made until then stays.
    if (auto e = makeFolders(withoutTrailingSlashes(folder))) return e;
    if (defaults.empty()) return std::nullopt;
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile})
        if (auto e = copyMissing(withoutTrailingSlashes(folder), withoutTrailingSlashes(defaults), name)) return e;
    return std::nullopt;
}

// A named folder wins over the defaults. The result has three cases: a path, "" for staying where
// the program is, and no value, with the reason in `error`.
std::optional<std::string> chosenDataFolder(const ProgramOptions& options, Utf8& error) {
    if (!options.dataFolder.empty()) return options.dataFolder;
    if (options.defaults.empty()) return std::string();  // bare: the current folder
    return perUserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), userDatabaseHome(), error);
}

std::optional<Text> enterDataFolder(const ProgramOptions& options) {
    Utf8 error;
    const auto chosen = chosenDataFolder(options, error);
    if (!chosen) return platform::cp437Text(error);
    const std::string& folder = *chosen;
    // In the current folder nothing is made or copied, and no change of folder is needed.
    if (folder.empty()) return std::nullopt;
    if (auto e = prepareDataFolder(folder, options.defaults)) return platform::cp437Text(*e);
    if (::chdir(folder.c_str()) != 0)
        return platform::cp437Text(said("Ordner kann nicht betreten werden:\n" + folder + because(errno)));
    return std::nullopt;
}

bool enterCommandFolder(const ProgramOptions& options, bool make, std::vector<std::string>& files) {
    for (std::string& f : files) {
        std::error_code e;
        // This must come before chdir, after which a relative name would point into the data
        // folder. If it fails, the name stays as given.
        const std::filesystem::path p = std::filesystem::absolute(f, e);
        if (!e) f = p.string();
    }
    Utf8 error;
    const auto chosen = chosenDataFolder(options, error);
    if (!chosen) {
        sayOnStderr(error);
        return false;
    }
    const std::string& folder = *chosen;
    if (!folder.empty()) {
        // Empty defaults mean that only the folders are made; a history command puts no settings,
        // players or font file there.
        if (make) error = prepareDataFolder(folder, "").value_or(Utf8());
        if (error.empty() && ::chdir(folder.c_str()) != 0)
            error = said(errno == ENOENT && !make ? "kein Verlauf in " + folder + ": den Ordner gibt es nicht."
                                                  : "Ordner kann nicht betreten werden: " + folder + because(errno));
        if (!error.empty()) {
            sayOnStderr(error);
            return false;
        }
    }
    // The names handed on in there carry no folder, so this has to wait until the data folder is
    // the current one.
    tidyDataFolder();
    return true;
}

void tidyDataFolder() {
    platform::removeLeftoverTemporaries({kSettingsFile, kPlayersFile, history::kHistoryFile});
    history::takeInLateLines();
}

}  // namespace vp
