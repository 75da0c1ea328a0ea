#include "program/history_commands.h"

#include <unistd.h>

#include <climits>
#include <iostream>

#include "history/history.h"
#include "program/data_folder.h"

namespace vp {

namespace {

std::string here() {
    char b[PATH_MAX];
    return ::getcwd(b, sizeof b) ? std::string(b) : std::string(".");
}

std::string historyPath() { return here() + "/" + history::kHistoryFile; }

std::string lines(long n) { return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen"); }

// What an edit that was given up for a file says: never written.
const Text kRefusedFile = "-";

const char* const kNothingTaken = "\nNichts wurde \u00FCbernommen.";

}  // namespace

Imported importInto(std::vector<ImportFile>& files, Utf8& said, int lockWaitMillis) {
    said.clear();
    const Text why = platform::editGrowingFile(
        history::kHistoryFile, platform::EditKind::Append,
        [&](const platform::Pieces& current, const platform::Put& put) -> Text {
            history::Merge merge;
            merge.know(current);
            for (ImportFile& f : files) {
                Text readWhy;
                platform::ReadResult read = platform::ReadResult::Ok;
                const bool history =
                    merge.add([&](const platform::Piece& piece) { read = f.read(piece, readWhy); }, f.counts, put);
                if (read == platform::ReadResult::NotFound && readWhy.empty())
                    said = "Datei nicht gefunden: " + f.shownAs;
                else if (read == platform::ReadResult::NotFound)
                    said = f.shownAs + " " + platform::utf8Text(readWhy) + ".";
                else if (read == platform::ReadResult::Failed)
                    said = f.shownAs + " l\u00E4sst sich nicht lesen: " + platform::utf8Text(readWhy);
                else if (!history) said = f.shownAs + " ist kein Verlauf von VIREZI-PLOXTER.";
                if (!said.empty()) return kRefusedFile;
            }
            return {};
        },
        lockWaitMillis);
    if (why.empty()) return Imported::Done;
    if (!said.empty()) {
        said += kNothingTaken;
        return Imported::Refused;
    }
    said = history::kHistoryFile + std::string(" nicht geschrieben: ") + platform::utf8Text(why) + kNothingTaken;
    return Imported::NotWritten;
}

Utf8 importedText(const ImportFile& f) {
    Utf8 text = f.shownAs + ": " + lines(f.counts.added) + " \u00FCbernommen, " + std::to_string(f.counts.known) +
                " schon vorhanden";
    if (f.counts.damaged) text += ", " + lines(f.counts.damaged) + " besch\u00E4digt und nicht \u00FCbernommen";
    return text + ".";
}

Text removeChild(const std::string& name, history::ForgetCounts& done) {
    Text why = platform::editGrowingFile(history::kHistoryFile, platform::EditKind::Replace,
                                         [&](const platform::Pieces& current, const platform::Put& put) {
                                             std::string all;
                                             current([&](std::string_view piece) { all.append(piece); });
                                             put(history::forgetInHistory(all, name, done));
                                             return Text();
                                         });
    // A rewrite killed midway left a copy of the child's lines beside the
    // history: it goes with them.
    platform::removeLeftoverTemporaries({history::kHistoryFile});
    return why;
}

Utf8 forgottenText(const std::string& name, const history::ForgetCounts& done) {
    Utf8 text = name + ": " + lines(done.own) + " gel\u00F6scht";
    if (done.opponent) text += ", als Gegner in " + lines(done.opponent) + " entfernt";
    if (done.damaged) text += ", " + lines(done.damaged) + " besch\u00E4digt gel\u00F6scht";
    return text + ".";
}

bool askedYes(const std::string& question, std::istream& in, std::ostream& err) {
    err << question << " [j/N] " << std::flush;
    std::string answer;
    std::getline(in, answer);
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja" || answer == "y" || answer == "yes";
}

int importHistories(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err,
                    const std::vector<std::string>& shownAs) {
    std::vector<ImportFile> files;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        files.push_back(
            {i < shownAs.size() ? shownAs[i] : path,
             [path](const platform::Piece& piece, Text& why) { return platform::readFile(path.c_str(), piece, why); },
             {}});
    }
    Utf8 said;
    switch (importInto(files, said)) {
    case Imported::Done: break;
    case Imported::Refused: err << "virezi-ploxter: " << said << "\n"; return 2;
    case Imported::NotWritten: err << "virezi-ploxter: " << here() << "/" << said << "\n"; return 1;
    }
    for (const ImportFile& f : files) out << importedText(f) << "\n";
    out << "Verlauf: " << historyPath() << "\n";
    return 0;
}

int forgetChild(const std::string& name, bool yes, std::istream& in, std::ostream& out, std::ostream& err) {
    if (name.empty()) {
        err << "virezi-ploxter: --forget braucht den Namen eines Kindes\n";
        return 2;
    }
    // Counted before the question and again under the lock, where a line
    // may have come meanwhile.
    std::string bytes;
    Text why;
    const platform::ReadResult read = platform::readGrowingFile(
        history::kHistoryFile, [&](std::string_view piece) { bytes.append(piece); }, why);
    if (read != platform::ReadResult::Ok) {
        err << "virezi-ploxter: kein Verlauf in " << here() << (why.empty() ? "" : ": " + platform::utf8Text(why))
            << "\n";
        return 2;
    }
    history::ForgetCounts before;
    history::forgetInHistory(bytes, name, before);
    bytes = {};
    if (before.own + before.opponent + before.damaged == 0) {
        err << "virezi-ploxter: kein Kind namens \"" << name << "\" im Verlauf (Namen gelten genau, mit Groß- und "
            << "Kleinschreibung)\n";
        return 2;
    }
    if (!yes) {
        std::string question = "Aus dem Verlauf " + historyPath() + " löschen: " + lines(before.own) + " von " + name;
        if (before.opponent) question += ", den Namen als Gegner in " + lines(before.opponent);
        if (before.damaged) question += ", " + lines(before.damaged) + " beschädigt mit dem Namen";
        if (!askedYes(question + ".\nWirklich löschen?", in, err)) {
            err << "Nichts gelöscht.\n";
            return 1;
        }
    }
    history::ForgetCounts done;
    why = removeChild(name, done);
    if (!why.empty()) {
        err << "virezi-ploxter: " << historyPath() << " nicht geschrieben: " << platform::utf8Text(why)
            << "\nNichts gelöscht.\n";
        return 1;
    }
    out << forgottenText(name, done) << "\nEin erneuter Import einer Datei mit diesen Zeilen bringt sie zurück.\n";
    return 0;
}

int switchHistory(bool on, std::ostream& out, std::ostream& err) {
    const Text why = on ? platform::removeFile(history::kHistoryOffMarker)
                        : platform::writeFile(history::kHistoryOffMarker,
                                              "Solange diese Datei da ist, schreibt VIREZI-PLOXTER keinen Verlauf "
                                              "(verlauf.csv).\r\n"
                                              "Einschalten: diese Datei löschen oder virezi-ploxter --history on\r\n");
    if (!why.empty()) {
        err << "virezi-ploxter: " << history::kHistoryOffMarker << (on ? " nicht gelöscht: " : " nicht geschrieben: ")
            << platform::utf8Text(why) << "\n";
        return 1;
    }
    if (on) out << "Der Verlauf ist eingeschaltet: jedes Spiel kommt nach " << historyPath() << ".\n";
    else
        out << "Der Verlauf ist ausgeschaltet (" << here() << "/" << history::kHistoryOffMarker
            << "). Was in verlauf.csv steht, bleibt, bis es gelöscht wird.\n";
    return 0;
}

int runHistoryCommand(const ProgramOptions& o) {
    using Command = ProgramOptions::Command;
    std::vector<std::string> files = o.files;
    // Made for what writes, as the game makes it; a command that only
    // reads or removes finds no history in a folder that is not there.
    if (!enterCommandFolder(o, o.command == Command::Import || o.command == Command::HistoryOff, files)) return 2;
    switch (o.command) {
    case Command::Import: return importHistories(files, std::cout, std::cerr, o.files);
    case Command::Forget: return forgetChild(o.name, o.yes, std::cin, std::cout, std::cerr);
    case Command::HistoryOn: return switchHistory(true, std::cout, std::cerr);
    case Command::HistoryOff: return switchHistory(false, std::cout, std::cerr);
    default: return 2;
    }
}

}  // namespace vp
