#include "program/report_commands.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "history/history.h"
#include "history/report.h"
#include "history/sheet.h"
#include "platform/platform.h"
#include "program/data_folder.h"
#include "program/page_inputs.h"

namespace vp {

namespace {

constexpr int kUnknown = 2;  // a name or file the command does not know

// The data folder as the game would play in it ("" for the current one);
// false, with the reason said, where there is none to be had.
bool dataFolderOf(const ProgramOptions& o, std::string& folder) {
    platform::Text error;
    const auto chosen = chosenDataFolder(o, error);
    if (!chosen) {
        std::fprintf(stderr, "virezi-ploxter: %s\n", platform::utf8Text(error).c_str());
        return false;
    }
    folder = *chosen;
    return true;
}

std::string inFolder(const std::string& folder, const std::string& file) {
    if (folder.empty()) return file;
    return folder + (folder.back() == '/' ? "" : "/") + file;
}

// Printed in full, so that a parent can open it from any folder (also a
// history not written yet); as given where it cannot be resolved.
std::string absolutePath(const std::string& path) {
    std::error_code e;
    const std::filesystem::path full = std::filesystem::weakly_canonical(path, e);
    return e ? path : full.string();
}

int unknownName(const std::string& name, const std::string& history) {
    std::fprintf(stderr,
                 "virezi-ploxter: \u201E%s\u201C kommt im Verlauf %s nicht vor (Namen genau wie im Spiel, mit "
                 "Gro\u00DF- und Kleinschreibung)\n",
                 name.c_str(), absolutePath(history).c_str());
    return kUnknown;
}

int write(const std::string& path, const std::string& html, const char* what) {
    if (const std::string why = platform::writeFile(path.c_str(), html); !why.empty()) {
        std::fprintf(stderr, "virezi-ploxter: %s nicht geschrieben: %s: %s\n", what, path.c_str(),
                     platform::utf8Text(why).c_str());
        return EXIT_FAILURE;
    }
    std::printf("%s\n", absolutePath(path).c_str());
    return EXIT_SUCCESS;
}

// A child's name in a file name: letters and digits (umlauts too) stay,
// anything a folder or a shell could take amiss becomes "_".
std::string fileNamePart(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (std::isalnum(c) || c >= 0x80 || c == '-') ? static_cast<char>(c) : '_';
    return out.empty() ? "kind" : out;
}

}  // namespace

namespace {

// Reads the history as it comes (a long one is never held whole) into the
// page `make` makes of it, and writes the page to `file` (relative to the
// caller's folder) or to `defaultFile` in the data folder.  Whether the
// history was all there is said before anything is said of the name.  No
// history yet is an empty one for the report of every child (a parent
// sees that no game has been counted); a child it cannot know.
int runPageCommand(
    const ProgramOptions& o, const std::string& defaultFile, const char* what,
    const std::function<bool(const history::Pieces&, const std::string& historyAt, std::string&)>& make) {
    std::string folder;
    if (!dataFolderOf(o, folder)) return kUnknown;
    const std::string historyPath = inFolder(folder, history::kHistoryFile);
    platform::ReadResult read = platform::ReadResult::NotFound;
    std::string why;
    std::string html;
    const bool known = make(
        [&](const std::function<void(std::string_view)>& piece) {
            read = platform::readGrowingFile(historyPath.c_str(), piece, why);
        },
        historyPath, html);
    if (read == platform::ReadResult::Failed) {
        std::fprintf(stderr, "virezi-ploxter: Verlauf nicht lesbar: %s: %s\n", historyPath.c_str(),
                     platform::utf8Text(why).c_str());
        return EXIT_FAILURE;
    }
    if (!known && read == platform::ReadResult::NotFound) {
        std::fprintf(stderr, "virezi-ploxter: kein Verlauf gefunden: %s (noch kein Spiel gez\u00E4hlt?)\n",
                     absolutePath(historyPath).c_str());
        return kUnknown;
    }
    if (!known) return unknownName(o.name, historyPath);
    if (!o.files.empty()) return write(o.files.front(), html, what);
    // The game makes its folder at its first start; a report asked for
    // before it is made in the same way.
    if (!folder.empty()) {
        if (const auto error = prepareDataFolder(folder, "")) {
            std::fprintf(stderr, "virezi-ploxter: %s\n", platform::utf8Text(*error).c_str());
            return EXIT_FAILURE;
        }
    }
    return write(inFolder(folder, defaultFile), html, what);
}

}  // namespace

int runReportCommand(const ProgramOptions& o) {
    return runPageCommand(
        o, "bericht.html", "Bericht", [&](const history::Pieces& bytes, const std::string& at, std::string& html) {
            history::ReportRequest request;
            request.name = o.name;
            request.historyAt = absolutePath(at);
            request.madeOn = todayAsPrinted();
            request.forgetHint =
                "L\u00F6schen: virezi-ploxter --forget NAME entfernt alle Zeilen eines Kindes; wer die "
                "Datei selbst l\u00F6scht, l\u00F6scht den ganzen Verlauf.";
            return history::makeReport(bytes, request, html);
        });
}

int runSheetCommand(const ProgramOptions& o) {
    return runPageCommand(o, "uebungsblatt-" + fileNamePart(o.name) + ".html", "\u00DCbungsblatt",
                          [&](const history::Pieces& bytes, const std::string&, std::string& html) {
                              history::SheetRequest request;
                              request.name = o.name;
                              request.madeOn = todayAsPrinted();
                              request.seed = sheetSeed();
                              return history::makeSheet(bytes, request, html);
                          });
}

}  // namespace vp
