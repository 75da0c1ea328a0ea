/*
 * Carries out the history commands of the command line and turns their outcomes into messages and
 * exit codes. A command first enters the data folder, then works on the history by its bare name,
 * while messages show the full path. The edits themselves, each made in one go on the file, come
 * from history_edits. Deleting a child is counted and confirmed beforehand, and the counts
 * reported afterwards are those of the edit itself. Streams are passed in, so only the dispatcher
 * ties them to the real terminal.
 */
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
    // If the current folder cannot be told, "." keeps the paths in messages valid, as in
    // "./verlauf.csv".
    return ::getcwd(b, sizeof b) ? std::string(b) : std::string(".");
}

std::string historyPath() { return here() + "/" + history::kHistoryFile; }

}  // namespace

Asked askFirst(const std::string& what, const std::string& action, bool yes, std::istream* terminal,
               std::ostream& err) {
    if (yes) return Asked::Yes;
    // A pipe's or a file's line is no one's answer.
    if (!terminal) {
        err << "virezi-ploxter: " << what << " " << action << " nur mit --yes.\n";
        return Asked::Refused;
    }
    // The question ends without a newline, so it is flushed to be seen before the program waits.
    err << what << "\n" << action << "? [j/N] " << std::flush;
    std::string answer;
    // End of input leaves `answer` empty, which counts as no, as does any spelling not listed
    // below, such as "JA".
    std::getline(*terminal, answer);
    return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja" || answer == "y" || answer == "yes"
               ? Asked::Yes
               : Asked::No;
}

std::istream* terminalInput() { return ::isatty(STDIN_FILENO) ? &std::cin : nullptr; }

int importHistories(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err,
                    const std::vector<std::string>& shownAs) {
    std::vector<ImportFile> files;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Nothing is read yet: importInto calls the reader during its edit. The name shown may
        // differ from the path read, and a path without an entry in `shownAs` is shown as it is.
        files.push_back(
            {i < shownAs.size() ? shownAs[i] : path,
             [path](const platform::Piece& piece, Text& why) { return platform::readFile(path.c_str(), piece, why); },
             {}});
    }
    std::string said;
    // A refused file is the caller's to put right and gives 2; a history that could not be written
    // gives 1. The counts are printed only after success, since otherwise nothing was added.
    switch (importInto(files, said)) {
    case Imported::Done: break;
    case Imported::Refused: err << "virezi-ploxter: " << said << "\n"; return 2;
    case Imported::NotWritten: err << "virezi-ploxter: " << here() << "/" << said << "\n"; return 1;
    }
    for (const ImportFile& f : files) out << importedText(f) << "\n";
    out << "Verlauf: " << historyPath() << "\n";
    return 0;
}

int forgetChild(const std::string& name, bool yes, std::istream* terminal, std::ostream& out, std::ostream& err) {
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
        err << "virezi-ploxter: kein Verlauf in " << here()
            << (why.empty() ? "" : ": " + platform::utf8Text(why).bytes()) << "\n";
        return 2;
    }
    history::ForgetCounts before;
    // Only the counts are wanted here; the shortened history it returns is dropped, and the file
    // stays untouched until the answer.
    history::forgetInHistory(bytes, name, before);
    // removeChild reads the history afresh, so this copy has served once the lines are counted.
    bytes = {};
    // A name found only as an opponent or in damaged lines is still worth removing, so all three
    // counts must be zero to refuse.
    if (before.own + before.opponent + before.damaged == 0) {
        err << "virezi-ploxter: kein Kind namens \"" << name << "\" im Verlauf (Namen gelten genau, mit Groß- und "
            << "Kleinschreibung)\n";
        return 2;
    }
    // Parts with a zero count are left out: 3 own lines, 1 as opponent and none damaged give "3
    // Zeilen von ..., den Namen als Gegner in 1 Zeile."
    std::string what = "Aus dem Verlauf " + historyPath() + " löschen: " + lineCount(before.own) + " von " + name;
    if (before.opponent) what += ", den Namen als Gegner in " + lineCount(before.opponent);
    if (before.damaged) what += ", " + lineCount(before.damaged) + " beschädigt mit dem Namen";
    switch (askFirst(what + ".", "Löschen", yes, terminal, err)) {
    case Asked::Yes: break;
    case Asked::No: err << "Nichts gelöscht.\n"; return 1;
    case Asked::Refused: return 2;
    }
    history::ForgetCounts done;
    // `done` is counted during the edit and may differ from `before` if the history changed while
    // the question stood.
    why = removeChild(name, done);
    if (!why.empty()) {
        err << "virezi-ploxter: " << historyPath() << " nicht geschrieben: " << platform::utf8Text(why).bytes()
            << "\nNichts gelöscht.\n";
        return 1;
    }
    out << forgottenText(name, done) << "\nEin erneuter Import einer Datei mit diesen Zeilen bringt sie zurück.\n";
    return 0;
}

int switchHistory(bool on, std::ostream& out, std::ostream& err) {
    // The switch is the marker file's presence: on removes it, off writes it. The history is not
    // touched either way, and the marker's text is for whoever finds it in the folder.
    const Text why = on ? platform::removeFile(history::kHistoryOffMarker)
                        : platform::writeFile(history::kHistoryOffMarker,
                                              "Solange diese Datei da ist, schreibt VIREZI-PLOXTER keinen Verlauf "
                                              "(verlauf.csv).\r\n"
                                              "Einschalten: diese Datei löschen oder virezi-ploxter --history on\r\n");
    if (!why.empty()) {
        err << "virezi-ploxter: " << history::kHistoryOffMarker << (on ? " nicht gelöscht: " : " nicht geschrieben: ")
            << platform::utf8Text(why).bytes() << "\n";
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
    // A copy, because enterCommandFolder rewrites the paths as absolute; o.files keeps them as
    // typed, for the messages of the import.
    std::vector<std::string> files = o.files;
    // Made for what writes, as the game makes it; a command that only
    // reads or removes finds no history in a folder that is not there.
    if (!enterCommandFolder(o, o.command == Command::Import || o.command == Command::HistoryOff, files)) return 2;
    switch (o.command) {
    case Command::Import: return importHistories(files, std::cout, std::cerr, o.files);
    case Command::Forget: return forgetChild(o.name, o.yes, terminalInput(), std::cout, std::cerr);
    case Command::HistoryOn: return switchHistory(true, std::cout, std::cerr);
    case Command::HistoryOff: return switchHistory(false, std::cout, std::cerr);
    default: return 2;
    }
}

}  // namespace vp
