// The practice rounds' facts of a program that reads the history itself,
// from the data folder it plays in: the desktop's, the tests', and the
// page's report module, which keeps them for the page's game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/practice.h"

namespace vp {

// Reads the history of the current folder into the book the first time
// it is asked; false when it cannot be read.  `note`: why not, or the
// damaged lines left out.  `whole`: read to its end before the book reads
// it, for a module that may wait for its storage but never inside the
// history's own code (the page's report module); else as it comes.
bool openPracticeBook(history::PracticeBook& book, std::string& note, bool whole = false);

class HistoryPractice final : public history::PracticeFacts {
public:
    std::vector<history::TaskAsked> due(const std::string& name, std::int16_t maximum) override {
        return book_.due(name, maximum);
    }
    void add(const std::vector<history::Row>& rows) override { book_.add(rows); }

protected:
    bool open(std::string& note) override { return openPracticeBook(book_, note); }

private:
    history::PracticeBook book_;
};

// A page keeps its game's facts in its report module, in a worker apart
// from the game (its history code is not the game's to download): the
// game's questions and the module's answers, as text.
namespace page_practice {

std::string openQuestion();
std::string dueQuestion(const std::string& name, std::int16_t maximum);
std::string addQuestion(const std::vector<history::Row>& rows);
// The report module's answer, from its book; `note` is the book's own
// (what its one reading said), given with every answer to open.
std::string answer(history::PracticeBook& book, std::string& note, const std::string& question);
// The game's reading of an answer.
bool openAnswer(const std::string& answer, std::string& note);
std::vector<history::TaskAsked> dueAnswer(const std::string& answer);

}  // namespace page_practice

}  // namespace vp
