#include "program/report_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "history/history.h"
#include "history/page.h"
#include "history/record.h"
#include "history/report.h"
#include "history/sheet.h"
#include "platform/platform.h"
#include "program/data_folder.h"
#include "program/history_commands.h"
#include "program/page_inputs.h"
#include "state/files.h"

namespace vp {

namespace {

constexpr int kUnknown = 2;  // a name or file the command does not know

std::string shown(const std::string& path) {
    char full[PATH_MAX];
    return ::realpath(path.c_str(), full) ? std::string(full) : path;
}

int unknownName(const std::string& name, const std::string& history) {
    std::fprintf(stderr,
                 "virezi-ploxter: \u201E%s\u201C kommt im Verlauf %s nicht vor (Namen genau wie im Spiel, mit "
                 "Gro\u00DF- und Kleinschreibung)\n",
                 name.c_str(), shown(history).c_str());
    return kUnknown;
}

// A new page is its owner's alone, as the history it shows is; one that
// is there keeps its modes.
int write(const std::string& path, const platform::Utf8& html, const char* what) {
    if (const platform::Text why = platform::writeFile(path.c_str(), html.bytes(), true); !why.empty()) {
        std::fprintf(stderr, "virezi-ploxter: %s nicht geschrieben: %s: %s\n", what, path.c_str(),
                     platform::utf8Text(why).bytes().c_str());
        return EXIT_FAILURE;
    }
    std::printf("%s\n", shown(path).c_str());
    return EXIT_SUCCESS;
}

// A child's name in a file name: letters and digits (umlauts too) stay,
// anything a folder or a shell could take amiss becomes "_".
std::string fileNamePart(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (std::isalnum(c) || c >= 0x80 || c == '-') ? static_cast<char>(c) : '_';
    return out.empty() ? "kind" : out;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The game's files and the history, by name wherever they are, or as the
// same file as one of the data folder's under another name.
bool isTheGamesFile(const std::string& path) {
    const char* const ours[] = {history::kHistoryFile, kSettingsFile, kPlayersFile, kFontFile};
    struct stat target {};
    const bool there = ::stat(path.c_str(), &target) == 0;
    for (const char* name : ours) {
        struct stat st {};
        if (baseName(path) == name || baseName(shown(path)) == name) return true;
        if (there && ::stat(name, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) return true;
    }
    return false;
}

// Whether a page may go to `path`: a new file, or an earlier page of the
// program's; anything else only after a yes at the terminal or with
// --yes, and never the game's own files or what is not a regular file.
// The exit code of a refusal, else 0.
int refusedTarget(const std::string& path, bool yes) {
    if (isTheGamesFile(path)) {
        std::fprintf(stderr, "virezi-ploxter: %s ist eine Datei des Spiels; nichts geschrieben.\n", path.c_str());
        return kUnknown;
    }
    std::string head;
    platform::Text why;
    switch (platform::readFile(path.c_str(), head, why)) {
    case platform::ReadResult::NotFound:
        if (why.empty()) return 0;
        std::fprintf(stderr, "virezi-ploxter: %s %s; nichts geschrieben.\n", path.c_str(),
                     platform::utf8Text(why).bytes().c_str());
        return kUnknown;
    case platform::ReadResult::Failed:
        std::fprintf(stderr, "virezi-ploxter: %s l\u00E4sst sich nicht lesen (%s); nichts geschrieben.\n", path.c_str(),
                     platform::utf8Text(why).bytes().c_str());
        return kUnknown;
    case platform::ReadResult::Ok: break;
    }
    if (history::startsAsOurPage(head)) return 0;
    switch (askFirst(path + " gibt es schon, und es ist kein Bericht und kein \u00DCbungsblatt von VIREZI-PLOXTER.",
                     "Ersetzen", yes, terminalInput(), std::cerr)) {
    case Asked::Yes: return 0;
    case Asked::No: std::cerr << "Nichts geschrieben.\n"; return EXIT_FAILURE;
    case Asked::Refused: return kUnknown;
    }
    return kUnknown;
}

// Reads the history as it comes (a long one is never held whole) into the
// page `make` makes of it, and writes the page to `file` (relative to the
// caller's folder) or to `defaultFile` in the data folder.  Whether the
// history was all there is said before anything is said of the name.  No
// history yet is an empty one for the report of every child (a parent
// sees that no game has been counted), in the data folder made as the
// game makes it at its first start; a child it cannot know.
int runPageCommand(
    const ProgramOptions& o, bool everyChild, const std::string& defaultFile, const char* what,
    const std::function<bool(const history::Pieces&, const std::string& historyAt, platform::Utf8&)>& make) {
    std::vector<std::string> files = o.files;
    if (!enterCommandFolder(o, everyChild, files)) return kUnknown;
    const std::string target = files.empty() ? defaultFile : files.front();
    if (const int refused = refusedTarget(target, o.yes)) return refused;
    const std::string historyPath = shown(".") + "/" + history::kHistoryFile;
    platform::ReadResult read = platform::ReadResult::NotFound;
    platform::Text why;
    platform::Utf8 html;
    const bool known =
        make([&](const platform::Piece& piece) { read = platform::readGrowingFile(history::kHistoryFile, piece, why); },
             historyPath, html);
    if (read == platform::ReadResult::Failed) {
        std::fprintf(stderr, "virezi-ploxter: Verlauf nicht lesbar: %s: %s\n", historyPath.c_str(),
                     platform::utf8Text(why).bytes().c_str());
        return EXIT_FAILURE;
    }
    if (!known && read == platform::ReadResult::NotFound) {
        std::fprintf(stderr, "virezi-ploxter: kein Verlauf gefunden: %s (noch kein Spiel gez\u00E4hlt?)\n",
                     historyPath.c_str());
        return kUnknown;
    }
    if (!known) return unknownName(o.name, historyPath);
    return write(target, html, what);
}

}  // namespace

int runReportCommand(const ProgramOptions& o) {
    return runPageCommand(
        o, o.name.empty(), "bericht.html", "Bericht",
        [&](const history::Pieces& bytes, const std::string& at, platform::Utf8& html) {
            history::ReportRequest request;
            request.name = o.name;
            request.historyAt = pathAsSaid(at, resolvedHome());
            request.today = today();
            request.recordingOff = history::switchedOff();
            request.shortReport = o.shortReport;
            request.forgetHint =
                "L\u00F6schen: virezi-ploxter --forget NAME entfernt alle Zeilen eines Kindes; wer die "
                "Datei selbst l\u00F6scht, l\u00F6scht den ganzen Verlauf.";
            return history::makeReport(bytes, request, html);
        });
}

int runSheetCommand(const ProgramOptions& o) {
    return runPageCommand(o, false, "uebungsblatt-" + fileNamePart(o.name) + ".html", "\u00DCbungsblatt",
                          [&](const history::Pieces& bytes, const std::string&, platform::Utf8& html) {
                              history::SheetRequest request;
                              request.name = o.name;
                              request.madeOn = todayAsPrinted();
                              request.seed = sheetSeed();
                              return history::makeSheet(bytes, request, html);
                          });
}

}  // namespace vp
