#include "program/report_commands.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "history/history.h"
#include "history/report.h"
#include "history/sheet.h"
#include "platform/platform.h"
#include "program/data_folder.h"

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

std::string shown(const std::string& path) {
    char full[PATH_MAX];
    return ::realpath(path.c_str(), full) ? std::string(full) : path;
}

// The day the page is made, as the person at the machine reads the clock.
std::string today() {
    const platform::WallClock c = platform::wallClock();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.day, c.month, c.year);
    return buf;
}

// The history read as it comes, so that a long one is never held whole;
// whether it was all there is said afterwards, before anything is made of
// what was read.
struct HistoryFile {
    explicit HistoryFile(std::string at) : path(std::move(at)) {}
    std::string path;
    platform::ReadResult result = platform::ReadResult::NotFound;
    std::string why;

    history::Pieces pieces() {
        return [this](const std::function<void(std::string_view)>& piece) {
            result = platform::readGrowingFile(path.c_str(), piece, why);
        };
    }
    // False, with the message said, when there was none to read.
    bool wasRead(int& code) const {
        switch (result) {
        case platform::ReadResult::Ok: return true;
        case platform::ReadResult::NotFound:
            std::fprintf(stderr, "virezi-ploxter: kein Verlauf gefunden: %s (noch kein Spiel gez\u00E4hlt?)\n",
                         path.c_str());
            code = kUnknown;
            return false;
        default:
            std::fprintf(stderr, "virezi-ploxter: Verlauf nicht lesbar: %s: %s\n", path.c_str(),
                         platform::utf8Text(why).c_str());
            code = EXIT_FAILURE;
            return false;
        }
    }
};

int unknownName(const std::string& name, const std::string& history) {
    std::fprintf(stderr,
                 "virezi-ploxter: \u201E%s\u201C kommt im Verlauf %s nicht vor (Namen genau wie im Spiel, mit "
                 "Gro\u00DF- und Kleinschreibung)\n",
                 name.c_str(), shown(history).c_str());
    return kUnknown;
}

int write(const std::string& path, const std::string& html, const char* what) {
    if (const std::string why = platform::writeFile(path.c_str(), html); !why.empty()) {
        std::fprintf(stderr, "virezi-ploxter: %s nicht geschrieben: %s: %s\n", what, path.c_str(),
                     platform::utf8Text(why).c_str());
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

}  // namespace

int runReportCommand(const ProgramOptions& o) {
    std::string folder;
    if (!dataFolderOf(o, folder)) return kUnknown;
    const std::string historyPath = inFolder(folder, history::kHistoryFile);
    HistoryFile file(historyPath);
    history::ReportRequest request;
    request.name = o.name;
    request.historyAt = shown(historyPath);
    request.madeOn = today();
    request.forgetHint =
        "L\u00F6schen: virezi-ploxter --forget NAME entfernt alle Zeilen eines Kindes; wer die "
        "Datei selbst l\u00F6scht, l\u00F6scht den ganzen Verlauf.";
    std::string html;
    const bool known = history::makeReport(file.pieces(), request, html);
    if (int code = 0; !file.wasRead(code)) return code;
    if (!known) return unknownName(o.name, historyPath);
    return write(o.files.empty() ? inFolder(folder, "bericht.html") : o.files.front(), html, "Bericht");
}

int runSheetCommand(const ProgramOptions& o) {
    std::string folder;
    if (!dataFolderOf(o, folder)) return kUnknown;
    const std::string historyPath = inFolder(folder, history::kHistoryFile);
    HistoryFile file(historyPath);
    history::SheetRequest request;
    request.name = o.name;
    request.madeOn = today();
    request.seed = std::random_device{}();
    std::string html;
    const bool known = history::makeSheet(file.pieces(), request, html);
    if (int code = 0; !file.wasRead(code)) return code;
    if (!known) return unknownName(o.name, historyPath);
    const std::string path =
        o.files.empty() ? inFolder(folder, "uebungsblatt-" + fileNamePart(o.name) + ".html") : o.files.front();
    return write(path, html, "\u00DCbungsblatt");
}

}  // namespace vp
