#include "history/figures.h"

#include <algorithm>

namespace vp::history {

int operationIndex(char op) {
    switch (op) {
    case '+': return 0;
    case '-': return 1;
    case ':': return 2;
    default: return 3;
    }
}

std::uint64_t factKey(char op, int first, int second) {
    if ((op == '+' || op == '*') && first > second) std::swap(first, second);
    return (static_cast<std::uint64_t>(operationIndex(op)) << 62) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 31) ^ static_cast<std::uint32_t>(second);
}

Share ChildFigures::lastTen() const {
    Share s;
    for (const auto& g : lastGames) {
        s.right += g.right;
        s.total += g.tasks;
    }
    return s;
}

int ChildFigures::weakestOperation() const {
    int weakest = -1;
    for (int i = 0; i < 4; ++i) {
        const Share& s = operations[i];
        if (!s.total) continue;
        const Share& w = weakest < 0 ? s : operations[weakest];
        // Widened: a class's merged history may hold more tasks than the
        // product of two counts fits in an int.
        if (weakest < 0 || std::int64_t{s.right} * w.total < std::int64_t{w.right} * s.total) weakest = i;
    }
    return weakest;
}

int ChildFigures::medianTenths(int operation) const {
    long count = 0;
    for (const auto& [t, n] : tenths[operation]) count += n;
    // The lower middle for an even count: a time that was measured.
    const long want = (count - 1) / 2;
    long seen = 0;
    for (const auto& [t, n] : tenths[operation]) {
        seen += n;
        if (seen > want) return t;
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
        if (out.size() == most) break;
        if (!f->learnt()) out.push_back(f);
    }
    return out;
}

}  // namespace vp::history
