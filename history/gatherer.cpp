#include "history/gatherer.h"

#include <algorithm>
#include <climits>

#include "history/calendar.h"

namespace vp::history {

namespace {

// A wrong result of 8 * 7 is the same slip as of 7 * 8.
TaskAsked slipOf(const TaskAsked& asked) {
    TaskAsked slip = asked;
    if (asked.mode == Mode::Result && (asked.op == '+' || asked.op == '*') && slip.first > slip.second)
        std::swap(slip.first, slip.second);
    return slip;
}

// The three latest meetings of a fact, newest first; the file is mostly in
// order of time, so a line is nearly always the newest.
void meetRecently(Fact& f, bool right, When when) {
    int at = 0;
    while (at < f.recentCount && when < f.recentWhen[at]) ++at;
    if (at >= 3) return;
    for (int i = std::min(f.recentCount, 2); i > at; --i) {
        f.recentWhen[i] = f.recentWhen[i - 1];
        f.recentRight[i] = f.recentRight[i - 1];
    }
    f.recentWhen[at] = when;
    f.recentRight[at] = right;
    f.recentCount = std::min(f.recentCount + 1, 3);
}

void keepSlip(Fact& f, const Row& r, When when) {
    const TaskAsked asked{r.op, r.first, r.second, r.result, r.mode};
    if (!f.misses || f.lastMiss < when) {
        f.lastMiss = when;
        f.lastMissed = asked;
    }
    ++f.misses;
    const TaskAsked slip = slipOf(asked);
    for (WrongAnswer& w : f.wrongAnswers) {
        if (w.task == slip && w.answered == r.answered && w.answer == r.answer) {
            ++w.count;
            return;
        }
    }
    if (f.wrongAnswers.size() < kWrongKept) f.wrongAnswers.push_back({slip, r.answered, r.answer, 1});
}

}  // namespace

Gatherer::Child& Gatherer::childOf(const std::string& name) {
    if (last_ && last_->figures.name == name) return *last_;
    auto [it, added] = children_.try_emplace(name);
    if (added) it->second.figures.name = name;
    last_ = &it->second;
    return *last_;
}

void Gatherer::startGame(Child& c, const Row& r, When when) {
    closeGame(c);
    GameFigures& g = c.current;
    g.id = r.game;
    g.player = r.player;
    g.when = when;
    g.day = r.day;
    g.date = r.date;
    g.maximum = r.maximum;
    g.mode = r.mode;
    g.opponent = r.opponent;
    g.outcome = r.outcome;
    g.practice = r.practice;
    g.right = g.tasks = 0;
    g.operations = {};
    c.inGame = true;
    const int monday = weekStart(g.day);
    c.week = &c.figures.weeks[monday];
    c.week->days |= static_cast<std::uint8_t>(1u << (g.day - monday));
}

void Gatherer::closeGame(Child& child) {
    if (!child.inGame) return;
    child.inGame = false;
    ChildFigures& c = child.figures;
    GameFigures& g = child.current;
    ++c.games;
    Week& week = *child.week;
    if (week.games++ == 0 || week.last < g.when) {
        week.last = g.when;
        week.maximum = g.maximum;
    }
    if (g.practice) {
        ++c.practiceRounds;
        ++week.practiceRounds;
    } else {
        // The ten latest by time, oldest first.
        const auto at = std::upper_bound(c.lastGames.begin(), c.lastGames.end(), g.when,
                                         [](const When& w, const ChildFigures::Played& x) { return w < x.when; });
        c.lastGames.insert(at, {g.when, g.right, g.tasks});
        if (c.lastGames.size() > 10) c.lastGames.erase(c.lastGames.begin());
    }
    // Swapped, not copied: the next game's lines overwrite what was latest.
    if (c.games == 1 || c.latest.when < g.when) std::swap(c.latest, g);
}

void Gatherer::countTask(Child& child, const Row& r) {
    ChildFigures& c = child.figures;
    ++child.current.tasks;
    child.current.right += r.right;
    child.current.operations[r.task - 1] = r.op;
    const int op = operationIndex(r.op);
    c.all.add(r.right);
    c.modes[at(r.mode)].add(r.right);
    if (!r.practice) {
        c.operations[op].add(r.right);
        child.week->operations[op].add(r.right);
    }
    child.week->answeringTenths += r.tenths;
    c.answeringTenths += r.tenths;
    if (r.tenths > 0) ++c.tenths[op][r.tenths];
}

void Gatherer::meetFact(ChildFigures& c, const Row& r, When when) {
    const auto [found, added] = c.facts.try_emplace(factKey(r.op, r.first, r.second));
    Fact& f = found->second;
    if (added) {
        f.op = r.op;
        f.a = r.first;
        f.b = r.second;
        if ((r.op == '+' || r.op == '*') && f.a > f.b) std::swap(f.a, f.b);
    }
    f.share.add(r.right);
    const bool learnt = f.learnt();
    meetRecently(f, r.right, when);
    if (!learnt && f.learnt()) f.learntDay = r.day;
    if (!r.right) keepSlip(f, r, when);
}

// A duel counts once both its sides have read, each naming the other, and
// then for both children: a side whose lines were all damaged takes the
// game from both records alike, and so does a practice round of either
// child, whose weakest facts would decide it.
void Gatherer::meetSide(const Row& r) {
    if (r.player == lastSidePlayer_ && r.game == lastSideGame_) return;
    lastSideGame_ = r.game;
    lastSidePlayer_ = r.player;
    if (!counted_.empty() && counted_ != r.game) {
        duels_.erase(counted_);
        counted_.clear();
    }
    Sides& sides = duels_[r.game];
    Side& side = sides[r.player - 1];
    if (side.seen) return;  // the same side once more, its lines torn apart
    side = {r.name, r.opponent, r.outcome, r.practice, true};
    const Side& other = sides[2 - r.player];
    if (!other.seen) return;
    if (other.name == side.opponent && other.opponent == side.name && !side.practice && !other.practice) {
        countDuel(side);
        countDuel(other);
    }
    // Kept while the game's lines go on, in whatever order they come: a
    // side met once more is not a second duel.
    counted_ = r.game;
}

void Gatherer::countDuel(const Side& side) {
    if (!only_.empty() && side.name != only_) return;
    Duel& d = childOf(side.name).figures.duels[side.opponent];
    ++(side.outcome == Outcome::Won ? d.won : side.outcome == Outcome::Lost ? d.lost : d.draws);
}

void Gatherer::add(const Row& r) {
    const bool own = only_.empty() || r.name == only_;
    // The other side of a duel of the one child asked for still tells
    // whether the duel counts.
    if (!r.opponent.empty() && (own || r.opponent == only_)) meetSide(r);
    if (!own) return;
    ++line_;
    Child& c = childOf(r.name);
    const When when{static_cast<std::uint32_t>(std::clamp<long long>(r.instant, 0, UINT32_MAX)), line_};
    if (!c.inGame || c.current.id != r.game || c.current.player != r.player) startGame(c, r, when);
    countTask(c, r);
    meetFact(c.figures, r, when);
}

const ChildFigures* Gatherer::soFar(const std::string& name) const {
    const auto found = children_.find(name);
    return found == children_.end() ? nullptr : &found->second.figures;
}

std::vector<const ChildFigures*> Gatherer::finish() {
    std::vector<const ChildFigures*> out;
    for (auto& [name, c] : children_) {
        closeGame(c);
        out.push_back(&c.figures);
    }
    std::sort(out.begin(), out.end(), [](const ChildFigures* x, const ChildFigures* y) { return x->name < y->name; });
    return out;
}

}  // namespace vp::history
