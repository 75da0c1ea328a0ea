/*
 * Puts facts a child has missed in place of freshly dealt tasks. PracticeBook gathers them from
 * the history's lines, dueFacts leaves out those beyond the range, and dealPracticeRound writes
 * them into the sheets once PracticeFacts::ready has agreed. The round has to come after the
 * dealing, because it overwrites numbers in slots already filled and relies on them where no fact
 * fits.
 */
#include "history/practice.h"

#include <algorithm>
#include <cstdint>

#include "history/record.h"
#include "platform/platform.h"
#include "screens/game/task_generator.h"

namespace vp::history {

bool dealtFor(const Fact& fact, std::int16_t maximum) {
    const TaskAsked& t = fact.lastMissed;
    return withinDealtRange(t.op, t.first, t.second, maximum);
}

std::int16_t latestMaximum(const ChildFigures& child) {
    // Clamped before the cast, so that 40000 becomes 32767 and does not wrap to a negative
    // maximum.
    return static_cast<std::int16_t>(std::clamp(child.latest.maximum, -32768, 32767));
}

std::vector<const Fact*> dueFacts(const ChildFigures& child, std::int16_t maximum) {
    std::vector<const Fact*> due;
    // Asked for without a limit, because the range is checked afterwards and facts that drop out
    // must not use up places.
    for (const Fact* f : child.factsToPractise(SIZE_MAX))
        if (dealtFor(*f, maximum)) due.push_back(f);
    return due;
}

ReadCounts PracticeBook::read(const Pieces& history) {
    state_ = State::Read;
    return readHistory(history, [&](const Row& r) { gatherer_.add(r); });
}

void PracticeBook::add(const std::vector<Row>& rows) {
    if (state_ != State::Read) return;  // a later read brings them
    // Works on a copy, as parseDate fills instant and day, which the writer's rows leave at 0.
    for (Row r : rows) {
        if (!parseDate(r.date, r.instant, r.day)) continue;
        gatherer_.add(r);
    }
}

std::vector<TaskAsked> PracticeBook::due(const std::string& name, std::int16_t maximum) const {
    std::vector<TaskAsked> out;
    if (state_ != State::Read) return out;
    if (const ChildFigures* child = gatherer_.soFar(name))
        for (const Fact* f : dueFacts(*child, maximum)) out.push_back(f->lastMissed);
    return out;
}

namespace {

const char* const kPlainTasks =
    "die \u00DCbungsrunden haben keine Fehler zum \u00DCben, die Aufgaben sind die gewohnten.";

}  // namespace

std::string switchedOffNote() { return std::string("Der Verlauf ist ausgeschaltet (verlauf.aus): ") + kPlainTasks; }

std::string unreadableNote(const std::string& why) {
    return "Der Verlauf kann nicht gelesen werden (" + why + "): " + kPlainTasks;
}

std::string damagedNote(long damaged) {
    return "Der Verlauf hat " + std::to_string(damaged) +
           (damaged == 1 ? " besch\u00E4digte Zeile" : " besch\u00E4digte Zeilen") +
           "; die \u00DCbungsrunden lassen sie aus.";
}

bool PracticeFacts::ready() {
    std::string note;
    // Switched off, the history is nobody's to read, whatever was read before.
    const bool on = !switchedOff();
    // While the history is off, open() is not even called, so nothing is read.
    const bool ready = on && open(note);
    if (!on) note = switchedOffNote();
    // Only the last note is compared: a lasting trouble is said once, a different one is said
    // anew, and an empty note leaves said_ as it was.
    if (!note.empty() && note != said_) {
        said_ = note;
        platform::sayAside(platform::Utf8(note));
    }
    return ready;
}

void dealPracticeRound(GameState& g, PracticeFacts& facts) {
    // Cleared before the early return, so that no mark of an earlier round stays when there are no
    // facts.
    g.practiceSheets = {};
    Mode mode = Mode::Result;
    // A mode the game does not know shows no task it deals, and no line of
    // its games is written.
    if (!parseMode(g.settings.taskMode, mode) || !facts.ready()) return;
    const int players = g.playerCount == 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        const std::vector<TaskAsked> due = facts.due(platform::utf8Text(g.playerNames[p]).bytes(), g.maxNumbers[p]);
        std::vector<bool> taken(due.size());
        for (int i = 0; i < 4; ++i) {
            const char op = taskOperator(g, p, i);
            for (size_t k = 0; op && k < due.size(); ++k) {
                // The first free fact with the slot's operator wins. With 7 * 8, 3 + 4, 6 * 9 due
                // and slots *, *, +, the slots get 7 * 8, 6 * 9 and 3 + 4.
                if (taken[k] || due[k].op != op) continue;
                taken[k] = true;
                Task& t = g.sheets[p][i];
                t.firstOperand = static_cast<std::int16_t>(due[k].first);
                t.secondOperand = static_cast<std::int16_t>(due[k].second);
                // Comes after both operands are stored, since the rest of the task still belongs
                // to the numbers dealt before.
                completeTask(op, g.settings.taskMode, t);
                g.practiceSheets[p] = true;
                break;
            }
        }
    }
}

}  // namespace vp::history
