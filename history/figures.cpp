/*
 * Derives a child's results on demand from counts gathered beforehand: shares right, days played,
 * the hardest operations, the median time and the lists of missed and learnt facts. The methods
 * change nothing in the figures. The Fact pointers they hand out point into the facts map, so they
 * hold only as long as its entries do.
 */
#include "history/figures.h"

#include <algorithm>
#include <bit>

namespace vp::history {

// The order kLooks follows; a character other than the first three gets 3, which is how '*' is
// reached.
int operationIndex(char op) {
    switch (op) {
    case '+': return 0;
    case '-': return 1;
    case ':': return 2;
    default: return 3;
    }
}

// A sum or product has one key for both orders, so 3+5 and 5+3 meet, while 5-3 and 3-5 stay apart.
// The operation fills the top two bits; operands from 0 to 2^31-1 do not overlap below it.
std::uint64_t factKey(char op, int first, int second) {
    if ((op == '+' || op == '*') && first > second) std::swap(first, second);
    return (static_cast<std::uint64_t>(operationIndex(op)) << 62) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 31) ^ static_cast<std::uint32_t>(second);
}

// Adds counts instead of averaging shares, so longer games weigh more: 1 of 2 and 8 of 8 make 9 of
// 10.
Share ChildFigures::lastTen() const {
    Share s;
    for (const auto& g : lastGames) {
        s.right += g.right;
        s.total += g.tasks;
    }
    return s;
}

Share ChildFigures::normalGames() const {
    Share s;
    for (const Share& o : operations) s += o;
    return s;
}

int Week::daysPlayed() const { return std::popcount(days); }

long ChildFigures::daysPlayed() const {
    long n = 0;
    for (const auto& [monday, w] : weeks) n += w.daysPlayed();
    return n;
}

Hardest ChildFigures::hardest() const {
    Hardest h;
    std::vector<int> enough;
    for (int i = 0; i < 4; ++i)
        if (operations[i].total >= kEnoughTasks) enough.push_back(i);
    if (enough.empty()) return h;
    // Of the normal games, as the shares it compares: a slip in a practice
    // round is no slip of the game as it deals.
    if (const Share normal = normalGames(); normal.right == normal.total) {
        h.kind = Hardest::Kind::AllRight;
        return h;
    }
    if (enough.size() == 1) {
        h.kind = Hardest::Kind::Only;
        h.operations = enough;
        return h;
    }
    // Widened: a class's merged history may hold more tasks than the
    // product of two counts fits in an int.
    auto below = [](const Share& x, const Share& y) {
        // The two fractions multiplied out, so that no rounding blurs a close comparison.
        return std::int64_t{x.right} * y.total < std::int64_t{y.right} * x.total;
    };
    int lowest = enough.front();
    for (int i : enough)
        if (below(operations[i], operations[lowest])) lowest = i;
    // Within one task's worth of the lowest: (right - 1) / n <= the lowest.
    const Share& low = operations[lowest];
    h.kind = Hardest::Kind::Lowest;
    // With 15 of 20 as the lowest, 16 of 20 is listed too (15 * 20 <= 15 * 20), but 17 of 20 is
    // not. The lowest itself always passes.
    for (int i : enough) {
        const Share& s = operations[i];
        if (std::int64_t{s.right - 1} * low.total <= std::int64_t{low.right} * s.total) h.operations.push_back(i);
    }
    return h;
}

// Gives -1 when no time was counted. The walk needs the times in ascending order, and none
// negative, since a negative `low` means not found yet.
int ChildFigures::medianTenths(int operation) const {
    long count = 0;
    for (const auto& [t, n] : tenths[operation]) count += n;
    if (count == 0) return -1;
    // The times at places (count - 1) / 2 and count / 2: the same one for
    // an odd count.
    const long lower = (count - 1) / 2, upper = count / 2;
    long seen = 0;
    int low = -1;
    for (const auto& [t, n] : tenths[operation]) {
        seen += n;
        if (low < 0 && seen > lower) low = t;
        // An even count takes the mean of the middle two, rounded up: 31 and 34 give 33. An odd
        // count gives its middle time unchanged.
        if (seen > upper) return (low + t + 1) / 2;
    }
    return -1;
}

const Fact* ChildFigures::fact(char op, int first, int second) const {
    const auto found = facts.find(factKey(op, first, second));
    return found == facts.end() ? nullptr : &found->second;
}

std::vector<const Fact*> ChildFigures::missedFacts() const {
    std::vector<const Fact*> out;
    for (const auto& [key, f] : facts)
        if (f.misses) out.push_back(&f);
    // Most misses first, then the most recent miss; the earlier line settles what is still equal.
    std::sort(out.begin(), out.end(), [](const Fact* x, const Fact* y) {
        if (x->misses != y->misses) return x->misses > y->misses;
        if (x->lastMiss.instant != y->lastMiss.instant) return x->lastMiss.instant > y->lastMiss.instant;
        return x->lastMiss.line < y->lastMiss.line;
    });
    return out;
}

std::vector<const Fact*> ChildFigures::factsToPractise(size_t most) const {
    std::vector<const Fact*> out;
    for (const Fact* f : missedFacts()) {
        // Checked after sorting, and learnt facts do not use up the limit.
        if (out.size() == most) break;
        if (!f->learnt()) out.push_back(f);
    }
    return out;
}

std::vector<const Fact*> ChildFigures::learntFacts() const {
    std::vector<const Fact*> out;
    for (const auto& [key, f] : facts)
        if (f.misses && f.learnt()) out.push_back(&f);
    std::sort(out.begin(), out.end(), [](const Fact* x, const Fact* y) {
        if (x->learntDay != y->learntDay) return x->learntDay > y->learntDay;
        return x->lastMiss < y->lastMiss;
    });
    return out;
}

}  // namespace vp::history
