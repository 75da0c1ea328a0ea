/*
 * Adds other histories to the game's own and removes a child from it, and words the results in
 * German. Both changes run as a callback inside platform::editGrowingFile, which hands over the
 * current content and takes the new through `put`. An empty reason from it means that the edit was
 * made. The callbacks leave their counts in the caller's structures, from which the text functions
 * then build their sentences.
 */
#include "program/history_edits.h"

#include "history/history.h"

namespace vp {

namespace {

// What an edit that was given up for a file says: never written.
const Text kRefusedFile = "-";

const char* const kNothingTaken = "\nNichts wurde \u00FCbernommen.";

}  // namespace

// The words bring their own leading blank. Only 1 takes the singular, so 0 gives "0 Zeilen".
std::string counted(long n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

std::string lineCount(long n) { return counted(n, " Zeile", " Zeilen"); }

Imported importInto(std::vector<ImportFile>& files, std::string& said, int lockWaitMillis) {
    // An old text left in `said` would look like a refusal, since the callback and the code after
    // the edit both test whether it is empty.
    said.clear();
    const Text why = platform::editGrowingFile(
        history::kHistoryFile, platform::EditKind::Append,
        [&](const platform::Pieces& current, const platform::Put& put) -> Text {
            history::Merge merge;
            // The lines already there must be known before the first file is added, or they could
            // not be counted as known and passed over.
            merge.know(current);
            for (ImportFile& f : files) {
                Text readWhy;
                platform::ReadResult read = platform::ReadResult::Ok;
                // add() draws the file through this reader, so `read` and `readWhy` hold their
                // outcome only after it returns.
                const bool history =
                    merge.add([&](const platform::Piece& piece) { read = f.read(piece, readWhy); }, f.counts, put);
                // Read errors are tested before the content, so that a missing or unreadable file
                // is not called a foreign one. A NotFound that comes with a reason is told with
                // that reason.
                if (read == platform::ReadResult::NotFound && readWhy.empty())
                    said = "Datei nicht gefunden: " + f.shownAs;
                else if (read == platform::ReadResult::NotFound)
                    said = f.shownAs + " " + platform::utf8Text(readWhy).bytes() + ".";
                else if (read == platform::ReadResult::Failed)
                    said = f.shownAs + " l\u00E4sst sich nicht lesen: " + platform::utf8Text(readWhy).bytes();
                else if (!history) said = f.shownAs + " ist kein Verlauf von VIREZI-PLOXTER.";
                // Any text but the empty one gives up the whole edit, including the lines that
                // earlier files have already put.
                if (!said.empty()) return kRefusedFile;
            }
            return {};
        },
        lockWaitMillis);
    if (why.empty()) return Imported::Done;
    // Both failures give a reason, but only a refused file has set `said`; that is what tells the
    // two apart.
    if (!said.empty()) {
        said += kNothingTaken;
        return Imported::Refused;
    }
    said =
        history::kHistoryFile + std::string(" nicht geschrieben: ") + platform::utf8Text(why).bytes() + kNothingTaken;
    return Imported::NotWritten;
}

std::string importedText(const ImportFile& f) {
    std::string text = f.shownAs + ": " + lineCount(f.counts.added) + " \u00FCbernommen, " +
                       std::to_string(f.counts.known) + " schon vorhanden";
    if (f.counts.damaged) text += ", " + lineCount(f.counts.damaged) + " besch\u00E4digt und nicht \u00FCbernommen";
    return text + ".";
}

Text removeChild(const std::string& name, history::ForgetCounts& done) {
    Text why = platform::editGrowingFile(history::kHistoryFile, platform::EditKind::Replace,
                                         [&](const platform::Pieces& current, const platform::Put& put) {
                                             // The pieces are joined first because forgetInHistory
                                             // works on the whole text at once.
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

std::string forgottenText(const std::string& name, const history::ForgetCounts& done) {
    std::string text = name + ": " + lineCount(done.own) + " gel\u00F6scht";
    if (done.opponent) text += ", als Gegner in " + lineCount(done.opponent) + " entfernt";
    if (done.damaged) text += ", " + lineCount(done.damaged) + " besch\u00E4digt gel\u00F6scht";
    return text + ".";
}

// Unlike the messages after a deletion, this counts games as well: 1 game, 12 tasks and 2 opponent
// lines ask about "1 Spiel, 12 Aufgaben" and add "In 2 Zeilen der anderen Kinder".
std::string forgetQuestion(const std::string& name, const history::ForgetCounts& c) {
    std::string text = counted(c.games, " Spiel, ", " Spiele, ") + counted(c.own, " Aufgabe", " Aufgaben") + " von " +
                       name + " l\u00F6schen?";
    if (c.opponent) text += " In " + lineCount(c.opponent) + " der anderen Kinder wird der Name als Gegner entfernt.";
    if (c.damaged)
        text += " Auch gel\u00F6scht: " + counted(c.damaged, " besch\u00E4digte Zeile", " besch\u00E4digte Zeilen") +
                " mit dem Namen.";
    return text;
}

}  // namespace vp
