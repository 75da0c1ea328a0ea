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

// The facts a child is to practise, in the order a practice round and the
// practice sheet take them (ChildFigures::factsToPractise), leaving out
// those the game would not deal for the maximum `maximum`.
std::vector<const Fact*> dueFacts(const ChildFigures& child, std::int16_t maximum);

// The children's missed facts for the practice rounds of a run: the
// history read once, and each game's own lines added as they are written,
// so that it is never read again for a game.
class PracticeBook {
public:
    // Whether the facts are at hand: the history read now, unless it was
    // read before, and not switched off.  What keeps them away (a history
    // that cannot be read, or is switched off) is said once.
    bool ready();
    // A game's lines as they were written, once the history has been read.
    void add(const std::vector<Row>& rows);
    // The facts of the child of that name (UTF-8, matched exactly, as
    // every command of the history matches names); null if it has none.
    const ChildFigures* child(const std::string& name) const { return gatherer_.soFar(name); }

private:
    void say(const std::string& why);
    Gatherer gatherer_;
    enum class State { Unread, Read, Unreadable } state_ = State::Unread;
    std::string said_;  // the last reason said
};

// After the tasks are dealt: each playing child's slot takes the child's
// most due fact of the slot's operator in place of the picker's numbers,
// each fact once a sheet, in the order it was last missed and asked in the
// mode of the setting; a slot with none keeps what the picker dealt.
// Sets practiceRound when a slot took one.
void dealPracticeRound(GameState& g, PracticeBook& book);

}  // namespace vp::history
