/*
 * Loads the history file into a practice book and carries questions to that book, and its answers
 * back, as plain text. One side builds a question; answer() splits off the verb at the first line
 * end and asks the book; openAnswer() and dueAnswer() turn the reply back into values. A change to
 * the layout of a question or reply has to be made on both sides.
 */
#include "program/practice.h"

#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"

namespace vp {

bool openPracticeBook(history::PracticeBook& book, std::string& note, bool whole) {
    // A book that is already open is not read again, and note stays untouched.
    if (book.opened()) return book.readable();
    platform::Text why;
    platform::ReadResult result = platform::ReadResult::Ok;
    history::ReadCounts counts;
    if (whole) {
        std::string bytes;
        result = platform::readGrowingFile(
            history::kHistoryFile, [&](std::string_view piece) { bytes += piece; }, why);
        counts = book.read([&](const auto& piece) { piece(bytes); });
    } else {
        counts = book.read(
            [&](const auto& piece) { result = platform::readGrowingFile(history::kHistoryFile, piece, why); });
    }
    // A missing history is a new one: nothing missed yet.
    if (result == platform::ReadResult::Failed || !why.empty()) {
        // Part of the file may have reached the book before the failure showed, so the book is
        // marked after the reading. A reason in why counts as a failure even when the result is
        // not Failed.
        book.unreadable();
        note = history::unreadableNote(platform::utf8Text(why).bytes());
        return false;
    }
    if (counts.damaged > 0) note = history::damagedNote(counts.damaged);
    return true;
}

namespace page_practice {

// A question is its verb, then its words, one a line: a name has no line
// end, and lines of the history end each with theirs.
std::string openQuestion() { return "open"; }

std::string dueQuestion(const std::string& name, std::int16_t maximum) {
    // The name goes last, so the reader can take everything after the second line end as the name:
    // "due", "20", "Anna".
    return "due\n" + std::to_string(maximum) + "\n" + name;
}

std::string addQuestion(const std::vector<history::Row>& rows) {
    std::string q = "add\n";
    for (const history::Row& r : rows) q += history::encodeRow(r).bytes();
    return q;
}

std::string answer(history::PracticeBook& book, std::string& note, const std::string& question) {
    const size_t end = question.find('\n');
    const std::string verb = question.substr(0, end);
    const std::string words = end == std::string::npos ? std::string() : question.substr(end + 1);
    if (verb == "open") {
        std::string said;
        const bool ready = openPracticeBook(book, said, true);
        // A repeated open says nothing new, so the note of the first reading is kept and sent
        // again.
        if (!said.empty()) note = said;
        return (ready ? "1\n" : "0\n") + note;
    }
    if (verb == "due") {
        const size_t line = words.find('\n');
        const auto maximum = static_cast<std::int16_t>(std::atoi(words.substr(0, line).c_str()));
        std::string out;
        for (const history::TaskAsked& t : book.due(line == std::string::npos ? "" : words.substr(line + 1), maximum))
            out += std::string(1, t.op) + " " + std::to_string(t.first) + " " + std::to_string(t.second) + "\n";
        return out;
    }
    if (verb == "add") {
        std::vector<history::Row> rows;
        // Undoes addQuestion: the encoded lines are parsed back into rows by the history's own
        // reader.
        history::readHistory(words, [&](const history::Row& r) { rows.push_back(r); });
        book.add(rows);
    }
    // An add and an unknown verb both get an empty reply.
    return {};
}

bool openAnswer(const std::string& answer, std::string& note) {
    const size_t end = answer.find('\n');
    note = end == std::string::npos ? std::string() : answer.substr(end + 1);
    return !answer.empty() && answer[0] == '1';
}

std::vector<history::TaskAsked> dueAnswer(const std::string& answer) {
    std::vector<history::TaskAsked> out;
    for (size_t at = 0; at + 2 < answer.size();) {
        // A last line without a line end runs to the end of the text. For "+ 3 4" and its line
        // end, op is '+', the first strtol reads 3 and leaves next before the 4, and at moves to
        // 6, which ends the loop.
        const size_t end = std::min(answer.find('\n', at), answer.size());
        history::TaskAsked t;
        t.op = answer[at];
        char* next = nullptr;
        t.first = static_cast<int>(std::strtol(answer.c_str() + at + 1, &next, 10));
        t.second = static_cast<int>(std::strtol(next, nullptr, 10));
        out.push_back(t);
        at = end + 1;
    }
    return out;
}

}  // namespace page_practice

}  // namespace vp
