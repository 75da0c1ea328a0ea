/*
 * Carries out the command-line jobs on the history and turns each result into German messages and
 * an exit code. runHistoryCommand fixes the file arguments, enters the data folder and hands over
 * to one job. The jobs open the history and its off marker by relative name, so the current folder
 * must be right before they run. Import and forget read and check first, then change the history
 * through editGrowingFile, whose callback builds the new content from the current one.
 */
#include "program/history_commands.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "history/history.h"
#include "history/merge.h"
#include "platform/platform.h"
#include "program/data_folder.h"

namespace vp {

namespace {

using platform::Text;

// The result is used in messages only, so when getcwd fails, for instance because the folder was
// deleted, "." is good enough.
std::string here() {
    char b[PATH_MAX];
    return ::getcwd(b, sizeof b) ? std::string(b) : std::string(".");
}

std::string historyPath() { return here() + "/" + history::kHistoryFile; }

// Gives "1 Zeile" but "0 Zeilen" and "2 Zeilen".
std::string lines(long n) { return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen"); }

}  // namespace

// Works in two passes: the loop reads and parses each file into `all`, then a single edit merges
// them together. Each early return in the loop comes before that edit, which is what makes "Nichts
// wurde übernommen" true. `names` and `all` grow together, so one index fits both.
int importHistories(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                    const std::vector<std::string>& shownAs) {
    std::vector<history::MergeSource> all;
    std::vector<std::string> names;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        // `shownAs` may be shorter than `files` or empty; the path itself then stands in.
        // runHistoryCommand passes the arguments as typed, so messages don't show the absolute
        // paths it made of them.
        const std::string& file = i < shownAs.size() ? shownAs[i] : path;
        Text bytes;
        std::string why;
        const platform::ReadResult read = platform::readGrowingFile(path.c_str(), bytes, why);
        if (read == platform::ReadResult::NotFound) {
            err << "virezi-ploxter: Datei nicht gefunden: " << file << "\nNichts wurde übernommen.\n";
            return 2;
        }
        if (read == platform::ReadResult::Failed) {
            err << "virezi-ploxter: " << file << " lässt sich nicht lesen: " << platform::utf8Text(why)
                << "\nNichts wurde übernommen.\n";
            return 2;
        }
        history::MergeSource source;
        if (!history::readSource(bytes, source)) {
            err << "virezi-ploxter: " << file << " ist kein Verlauf von VIREZI-PLOXTER.\nNichts wurde übernommen.\n";
            return 2;
        }
        all.push_back(std::move(source));
        names.push_back(file);
    }
    // `all` is captured by reference so that the counts of the merge can be read from it
    // afterwards. An empty string from editGrowingFile means success, otherwise it is the reason.
    const std::string why = platform::editGrowingFile(
        history::kHistoryFile, [&](const Text& current) { return history::mergeHistories(current, all); });
    if (!why.empty()) {
        err << "virezi-ploxter: " << historyPath() << " nicht geschrieben: " << platform::utf8Text(why) << "\n";
        return 1;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const history::MergeSource& im = all[i];
        out << names[i] << ": " << lines(im.added) << " übernommen, " << im.known << " schon vorhanden";
        if (im.damaged) out << ", " << lines(im.damaged) << " beschädigt und nicht übernommen";
        out << "\n";
    }
    out << "Verlauf: " << historyPath() << "\n";
    return 0;
}

// Runs the same rewrite twice: once on a plain read, to learn what would go and to ask about it,
// and once inside the edit, to do it. With `yes` the question is skipped, but the check that the
// name occurs at all still applies.
int forgetChild(const std::string& name, bool yes, std::istream& in, std::ostream& out, std::ostream& err) {
    if (name.empty()) {
        err << "virezi-ploxter: --forget braucht den Namen eines Kindes\n";
        return 2;
    }
    Text bytes;
    std::string why;
    const platform::ReadResult read = platform::readGrowingFile(history::kHistoryFile, bytes, why);
    // A history that is not there and one that cannot be read end alike; the reason is added only
    // when there is one.
    if (read != platform::ReadResult::Ok) {
        err << "virezi-ploxter: kein Verlauf in " << here() << (why.empty() ? "" : ": " + platform::utf8Text(why))
            << "\n";
        return 2;
    }
    using Counts = history::ForgetCounts;
    // Counted before the question and again under the lock, where a line
    // may have come meanwhile.
    auto rewrite = [&name](const Text& current, Counts& c) { return history::forgetInHistory(current, name, c); };
    Counts before;
    // The rewritten text is dropped here, as only the counts are wanted.
    rewrite(bytes, before);
    // Damaged lines count as well, so a name found only in them can still be removed.
    if (before.own + before.opponent + before.damaged == 0) {
        err << "virezi-ploxter: kein Kind namens \"" << name << "\" im Verlauf (Namen gelten genau, mit Groß- und "
            << "Kleinschreibung)\n";
        return 2;
    }
    if (!yes) {
        // The question goes to `err`, so it stays visible when the output is redirected to a file.
        // It ends without a line break, hence the flush.
        err << "Aus dem Verlauf " << historyPath() << " löschen: " << lines(before.own) << " von " << name;
        if (before.opponent) err << ", den Namen als Gegner in " << lines(before.opponent);
        if (before.damaged) err << ", " << lines(before.damaged) << " beschädigt mit dem Namen";
        err << ".\nWirklich löschen? [j/N] " << std::flush;
        std::string answer;
        // At the end of input `answer` stays empty and counts as no. The comparison is exact, so
        // "JA" or "j " is a no too.
        std::getline(in, answer);
        if (answer != "j" && answer != "J" && answer != "ja" && answer != "Ja" && answer != "y" && answer != "yes") {
            err << "Nichts gelöscht.\n";
            return 1;
        }
    }
    // Fresh counts for the real run: if the question named 12 lines and 8 more came while it was
    // open, the closing message says 20.
    Counts done;
    why = platform::editGrowingFile(history::kHistoryFile, [&](const Text& current) { return rewrite(current, done); });
    if (!why.empty()) {
        err << "virezi-ploxter: " << historyPath() << " nicht geschrieben: " << platform::utf8Text(why)
            << "\nNichts gelöscht.\n";
        return 1;
    }
    out << name << ": " << lines(done.own) << " gelöscht";
    if (done.opponent) out << ", als Gegner in " << lines(done.opponent) << " entfernt";
    if (done.damaged) out << ", " << lines(done.damaged) << " beschädigt gelöscht";
    out << ".\nEin erneuter Import einer Datei mit diesen Zeilen bringt sie zurück.\n";
    return 0;
}

// The switch is the presence of the marker file: on removes it, off writes it. The history itself
// is untouched either way.
int switchHistory(bool on, std::ostream& out, std::ostream& err) {
    if (on) {
        std::error_code e;
        // Removing a file that does not exist sets no error, so switching on twice succeeds both
        // times.
        std::filesystem::remove(history::kHistoryOffMarker, e);
        if (e) {
            err << "virezi-ploxter: " << history::kHistoryOffMarker
                << " nicht gelöscht: " << platform::utf8Text(platform::errorReason(e.value())) << "\n";
            return 1;
        }
        out << "Der Verlauf ist eingeschaltet: jedes Spiel kommt nach " << historyPath() << ".\n";
        return 0;
    }
    const std::string why =
        platform::writeFile(history::kHistoryOffMarker,
                            "Solange diese Datei da ist, schreibt VIREZI-PLOXTER keinen Verlauf (verlauf.csv).\r\n"
                            "Einschalten: diese Datei löschen oder virezi-ploxter --history on\r\n");
    if (!why.empty()) {
        err << "virezi-ploxter: " << history::kHistoryOffMarker << " nicht geschrieben: " << platform::utf8Text(why)
            << "\n";
        return 1;
    }
    out << "Der Verlauf ist ausgeschaltet (" << here() << "/" << history::kHistoryOffMarker
        << "). Was in verlauf.csv steht, bleibt, bis es gelöscht wird.\n";
    return 0;
}

int runHistoryCommand(const ProgramOptions& o) {
    using Command = ProgramOptions::Command;
    std::vector<std::string> files;
    // Must happen before chdir: "a.csv" typed in /home/a becomes "/home/a/a.csv", where otherwise
    // it would be looked for in the data folder. If no absolute path can be formed, the typed name
    // is kept.
    for (const std::string& f : o.files) {
        std::error_code e;
        const std::filesystem::path p = std::filesystem::absolute(f, e);
        files.push_back(e ? f : p.string());
    }
    Text folderError;
    const auto chosen = chosenDataFolder(o, folderError);
    if (!chosen) {
        std::cerr << "virezi-ploxter: " << platform::utf8Text(folderError) << "\n";
        return 2;
    }
    if (const std::string& folder = *chosen; !folder.empty()) {
        // Made for what writes, as the game makes it; a command that only
        // reads or removes finds no history in a folder that is not there.
        if (o.command == Command::Import || o.command == Command::HistoryOff) {
            // The empty second argument makes the folder without copying default files into it,
            // even when --defaults was given; that option then only helps to choose the folder.
            if (const auto error = prepareDataFolder(folder, "")) {
                std::cerr << "virezi-ploxter: " << platform::utf8Text(*error) << "\n";
                return 2;
            }
        }
        // For forgetting and switching on, a missing folder ends here with 2.
        if (::chdir(folder.c_str()) != 0) {
            std::cerr << "virezi-ploxter: Ordner " << folder << ": " << platform::utf8Text(platform::errorReason(errno))
                      << "\n";
            return 2;
        }
    }
    switch (o.command) {
    case Command::Import: return importHistories(files, std::cout, std::cerr, o.files);
    case Command::Forget: return forgetChild(o.name, o.yes, std::cin, std::cout, std::cerr);
    case Command::HistoryOn: return switchHistory(true, std::cout, std::cerr);
    case Command::HistoryOff: return switchHistory(false, std::cout, std::cerr);
    // main sends only the four commands above here; another one from a different caller gets 2.
    default: return 2;
    }
}

}  // namespace vp
