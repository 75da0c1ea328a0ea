// The history's edits the desktop's commands, the start of the game and
// the browser's panel (in its report worker) all make: gathering other
// devices' histories and removing a child, each as one edit of the
// history on the machine's storage, with the words that say what it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "history/merge.h"
#include "platform/platform.h"

namespace vp {

using platform::Text;

// One file to gather: its name in messages, how to read it, and what the
// gathering made of it.  The messages of the commands are UTF-8.
struct ImportFile {
    std::string shownAs;
    std::function<platform::ReadResult(const platform::Piece& piece, Text& why)> read;
    history::MergeCounts counts;
};

enum class Imported {
    Done,
    Refused,     // a file missing, not a file, unreadable or not a history: nothing added
    NotWritten,  // the history could not be written: nothing added
};

// Adds the lines of `files` that the history has not yet (the same game,
// player and task), read as they come, in one edit of the history: one
// refused file and nothing is added.  Damaged lines are counted, not
// taken.  What went wrong, in German, in `said`.
Imported importInto(std::vector<ImportFile>& files, std::string& said, int lockWaitMillis = platform::kWaitForever);
// "tablet.csv: 3 Zeilen übernommen, 0 schon vorhanden, 1 Zeile beschädigt
// und nicht übernommen."
std::string importedText(const ImportFile& file);

// "1 Zeile", "3 Zeilen": the count with its word, `one` or `many`.
std::string counted(long n, const char* one, const char* many);
// "1 Zeile", "3 Zeilen".
std::string lineCount(long n);

// What the browser's panel asks before it removes a child: "3 Spiele, 12
// Aufgaben von Jonas löschen?", and what else goes with them.
std::string forgetQuestion(const std::string& name, const history::ForgetCounts& counts);

// Removes a child's lines, empties Gegner where it names the child, drops
// damaged lines that hold the name, in one edit of the history; the
// reason if it could not be written.
Text removeChild(const std::string& name, history::ForgetCounts& done);
// "Zoë: 1 Zeile gelöscht, als Gegner in 1 Zeile entfernt."
std::string forgottenText(const std::string& name, const history::ForgetCounts& done);

}  // namespace vp
