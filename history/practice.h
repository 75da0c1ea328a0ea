// Practice rounds: games whose tasks come from each child's own missed
// facts, until the child has learnt them.  Everything else is the game as
// always; only the numbers of a slot change, after its picker has drawn
// as it always does, so the game's generator steps as in a normal game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/figures.h"
#include "history/gatherer.h"
#include "history/history.h"
#include "state/game_state.h"

namespace vp::history {

// Whether the game deals the fact, as it was last missed, for the maximum
// `maximum`: a fact of a bigger range waits until the range takes it again.
bool dealtFor(const Fact& fact, std::int16_t maximum);
// The maximum the practice sheet and the report go by: the latest game's.
std::int16_t latestMaximum(const ChildFigures& child);
// The facts a child is to practise, in the order a practice round and the
// practice sheet take them (ChildFigures::factsToPractise), leaving out
// those the game would not deal for the maximum `maximum` (dealtFor).
std::vector<const Fact*> dueFacts(const ChildFigures& child, std::int16_t maximum);

// The children's facts for the practice rounds of a run, from the
// history's lines: read once, and each game's own lines added as they are
// written, so that the history is never read again for a game.  It does
// no reading itself: its reader hands it the bytes.
class PracticeBook {
public:
    // Read, or found unreadable: either way not to be read again.
    bool opened() const { return state_ != State::Unread; }
    bool readable() const { return state_ == State::Read; }
    // The history's bytes: the facts from now on.
    ReadCounts read(const Pieces& history);
    // The history could not be read: no facts this run.
    void unreadable() { state_ = State::Unreadable; }
    // A game's lines as they were written; nothing before the history is read.
    void add(const std::vector<Row>& rows);
    // The due facts (dueFacts) of the child of that name (UTF-8, matched
    // exactly, as every command of the history matches names), each as it
    // was last missed.
    std::vector<TaskAsked> due(const std::string& name, std::int16_t maximum) const;

private:
    Gatherer gatherer_;
    enum class State { Unread, Read, Unreadable } state_ = State::Unread;
};

// What is said, once, where the facts stay away or lines were left out.
std::string switchedOffNote();
std::string unreadableNote(const std::string& why);
std::string damagedNote(long damaged);

// Where a run's practice rounds take their facts from: a book the program
// keeps itself, or one kept apart (the page's, in its report module).
class PracticeFacts {
public:
    virtual ~PracticeFacts() = default;
    // At the program's start: the history read, or its reading begun.
    virtual void start() { (void)ready(); }
    // Whether the facts are at hand: not while the history is switched off
    // or cannot be read.  What keeps them away, and lines left out, are said
    // once, beside the picture.
    bool ready();
    // The child's due facts for the maximum, in a round's order.
    virtual std::vector<TaskAsked> due(const std::string& name, std::int16_t maximum) = 0;
    // A game's lines as they were written.
    virtual void add(const std::vector<Row>& rows) = 0;

protected:
    // The history read, the first time it is asked; false when it cannot
    // be.  `note`: what to say of it.
    virtual bool open(std::string& note) = 0;

private:
    std::string said_;  // the last note said
};

// After the tasks are dealt: each playing child's slot takes the child's
// most due fact of the slot's operator in place of the picker's numbers,
// each fact once a sheet, in the order it was last missed and asked in the
// mode of the setting; a slot with none keeps what the picker dealt.
// Marks a child's sheet a practice round when one of its slots took a fact.
void dealPracticeRound(GameState& g, PracticeFacts& facts);

}  // namespace vp::history
