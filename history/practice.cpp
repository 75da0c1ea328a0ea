#include "history/practice.h"

#include <cstdint>

#include "history/record.h"
#include "platform/platform.h"
#include "screens/game/task_generator.h"

namespace vp::history {

std::vector<const Fact*> dueFacts(const ChildFigures& child, std::int16_t maximum) {
    std::vector<const Fact*> due;
    for (const Fact* f : child.factsToPractise(SIZE_MAX)) {
        const TaskAsked& t = f->lastMissed;
        if (withinDealtRange(t.op, t.first, t.second, maximum)) due.push_back(f);
    }
    return due;
}

void PracticeBook::say(const std::string& why) {
    if (why == said_) return;
    said_ = why;
    platform::sayAside(why);
}

bool PracticeBook::ready() {
    if (switchedOff()) {
        say("Der Verlauf ist ausgeschaltet (verlauf.aus): die \u00DCbungsrunden haben keine Fehler zum \u00DCben, die "
            "Aufgaben sind die gewohnten.");
        return false;
    }
    if (state_ == State::Unread) {
        Text why;
        platform::ReadResult result = platform::ReadResult::Ok;
        const ReadCounts counts =
            readHistory([&](const auto& piece) { result = platform::readGrowingFile(kHistoryFile, piece, why); },
                        [&](const Row& r) { gatherer_.add(r); });
        // A missing history is a new one: nothing missed yet.
        const bool failed = result == platform::ReadResult::Failed || !why.empty();
        state_ = failed ? State::Unreadable : State::Read;
        if (failed) {
            say("Der Verlauf kann nicht gelesen werden (" + platform::utf8Text(why) +
                "): die \u00DCbungsrunden haben keine Fehler zum \u00DCben, die Aufgaben sind die gewohnten.");
        } else if (counts.damaged > 0) {
            say("Der Verlauf hat " + std::to_string(counts.damaged) +
                (counts.damaged == 1 ? " besch\u00E4digte Zeile" : " besch\u00E4digte Zeilen") +
                "; die \u00DCbungsrunden lassen sie aus.");
        }
    }
    return state_ == State::Read;
}

void PracticeBook::add(const std::vector<Row>& rows) {
    if (state_ != State::Read) return;  // a later read brings them
    for (Row r : rows) {
        if (!parseDate(r.date, r.instant, r.day)) continue;
        gatherer_.add(r);
    }
}

void dealPracticeRound(GameState& g, PracticeBook& book) {
    g.practiceRound = false;
    Mode mode = Mode::Result;
    // A mode the game does not know shows no task it deals, and no line of
    // its games is written.
    if (!parseMode(g.settings.taskMode, mode) || !book.ready()) return;
    const int players = g.playerCount == 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        const ChildFigures* child = book.child(platform::utf8Text(g.playerNames[p]));
        if (!child) continue;
        const std::vector<const Fact*> due = dueFacts(*child, g.maxNumbers[p]);
        std::vector<bool> taken(due.size());
        for (int i = 0; i < 4; ++i) {
            const char op = taskOperator(g, p, i);
            for (size_t k = 0; op && k < due.size(); ++k) {
                if (taken[k] || due[k]->op != op) continue;
                taken[k] = true;
                Task& t = g.sheets[p][i];
                t.firstOperand = static_cast<std::int16_t>(due[k]->lastMissed.first);
                t.secondOperand = static_cast<std::int16_t>(due[k]->lastMissed.second);
                completeTask(op, g.settings.taskMode, t);
                g.practiceRound = true;
                break;
            }
        }
    }
}

}  // namespace vp::history
