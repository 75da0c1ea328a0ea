#include "screens/game/task_generator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/platform.h"

namespace vp {

namespace {

// The operation sets and the operator of each of their four tasks.
struct OperationSet {
    const char* text;
    char operators[4];
};

constexpr OperationSet kOperationSets[] = {
    {"+-:*", {'+', '-', ':', '*'}}, {"+", {'+', '+', '+', '+'}},  {"-", {'-', '-', '-', '-'}},
    {":", {':', ':', ':', ':'}},    {"*", {'*', '*', '*', '*'}},  {"+-", {'+', '+', '-', '-'}},
    {"+:", {'+', '+', ':', ':'}},   {"+*", {'+', '+', '*', '*'}}, {"-:", {'-', '-', ':', ':'}},
    {"-*", {'-', '-', '*', '*'}},   {":*", {':', ':', '*', '*'}},
};

const OperationSet* findOperationSet(const Text& text) {
    for (const auto& set : kOperationSets)
        if (text == set.text) return &set;
    return nullptr;
}

// Maximum numbers come from a file that can be edited by hand.  The game's
// range is 0 to 10000 (the maximum-number entry allows no more, and answers
// stop at 15000); outside it a square root of a negative number or a sum
// beyond 16 bits would be waiting, so the pickers work with the nearest
// value inside it.
int usableMaximum(std::int16_t max) { return std::clamp<int>(max, 0, 10000); }

// The largest divisor the division picker draws for a usable maximum.
int divisorLimit(int m) { return m < 100 ? m : m < 1000 ? m / 4 : m / 10; }

// Where a picker's numbers come from: the game's generator, reseeded from
// the clock as the game has always done, or a generator of the same kind
// that a caller owns (a practice sheet's fresh tasks), which must not move
// the game's own and has no clock to mix in.
struct MachineRandom {
    double next() { return platform::random(); }
    void reseed() { platform::seedRandom(); }
};

struct OwnRandom {
    std::uint32_t& state;
    double next() { return platform::randomStep(state); }
    void reseed() {}
};

// INT(r * m + 1) with a fresh r.
template <class Random>
int drawUpTo(Random& random, int m) {
    return static_cast<int>(std::floor(random.next() * m + 1));
}

std::int16_t to16(long v) { return static_cast<std::int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

template <class Random>
void pickAdditionWith(Random& random, std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    random.reseed();
    const int first = drawUpTo(random, m);
    const int second = drawUpTo(random, m - first);
    a = to16(first);
    b = to16(second);
}

template <class Random>
void pickSubtractionWith(Random& random, std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    random.reseed();
    int first = drawUpTo(random, m);
    int second = drawUpTo(random, m);
    if (first < second) std::swap(first, second);
    a = to16(first);
    b = to16(second);
}

template <class Random>
void pickDivisionWith(Random& random, std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    const int limit = divisorLimit(m);
    random.reseed();
    int dividend = 0, divisor = 0;
    for (;;) {
        random.reseed();
        dividend = drawUpTo(random, m);
        divisor = drawUpTo(random, limit);
        if (dividend < divisor) std::swap(dividend, divisor);
        dividend = roundHalfEven(static_cast<double>(dividend) / divisor) * divisor;
        // Quotients 1 and 2 are too easy once the dividend has two digits.
        if (dividend < 10 || (dividend != divisor && dividend != 2 * divisor)) break;
    }
    a = to16(dividend);
    b = to16(divisor);
}

template <class Random>
void pickMultiplicationWith(Random& random, std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    const int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(m))));
    random.reseed();
    const int variant = drawUpTo(random, 3);
    int first = drawUpTo(random, k);
    int second = drawUpTo(random, k);
    // With a maximum of 0 both factors are 1 and exceed it already; such a
    // task keeps its factors rather than growing by the root of a negative.
    const int room = m - first * second;
    if (room >= 0) {
        if (variant == 2) first = roundHalfEven(first + std::sqrt(static_cast<double>(room)));
        if (variant == 3) second = roundHalfEven(second + std::sqrt(static_cast<double>(room)));
    }
    a = to16(first);
    b = to16(second);
}

long resultOf(char op, long a, long b) {
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case ':': return b != 0 ? roundHalfEven(static_cast<double>(a) / b) : 0;
    default: return a * b;
    }
}

// The text the field shows; any other mode leaves it as it was.
Text displayTextOf(char op, const Task& t, const Text& mode) {
    const Text o(1, op);
    const Text first = numberText(t.firstOperand), second = numberText(t.secondOperand);
    if (mode == "N") return first + o + second;
    if (mode == "L1") return "\x05" + o + second + "=" + t.resultText;
    if (mode == "L2") return first + o + "\x06" + "=" + t.resultText;
    return t.displayText;
}

// A task's numbers by the picker of its operation, its result and the
// text the field shows of it.  Only the picker draws numbers, so a sheet
// dealt task by task draws them in the order it always did.
template <class Random>
void dealTask(Random& random, char op, std::int16_t max, const Text& mode, Task& t) {
    switch (op) {
    case '+': pickAdditionWith(random, t.firstOperand, t.secondOperand, max); break;
    case '-': pickSubtractionWith(random, t.firstOperand, t.secondOperand, max); break;
    case ':': pickDivisionWith(random, t.firstOperand, t.secondOperand, max); break;
    default: pickMultiplicationWith(random, t.firstOperand, t.secondOperand, max); break;
    }
    completeTask(op, mode, t);
}

}  // namespace

void completeTask(char op, const Text& mode, Task& t) {
    t.result = to16(resultOf(op, t.firstOperand, t.secondOperand));
    t.resultText = numberText(t.result);
    t.displayText = displayTextOf(op, t, mode);
}

bool withinDealtRange(char op, int first, int second, std::int16_t max) {
    const int m = usableMaximum(max);
    if (first < 0 || second < 0) return false;
    if (op == ':') {
        // The picker's rounding lets the dividend pass the maximum by less
        // than half the divisor.
        return second >= 1 && second <= divisorLimit(m) && 2 * (first - m) < second && resultOf(op, first, second) <= m;
    }
    const long result = resultOf(op, first, second);
    return first <= m && second <= m && result >= 0 && result <= m;
}

void pickAddition(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    MachineRandom random;
    pickAdditionWith(random, a, b, max);
}

void pickSubtraction(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    MachineRandom random;
    pickSubtractionWith(random, a, b, max);
}

void pickDivision(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    MachineRandom random;
    pickDivisionWith(random, a, b, max);
}

void pickMultiplication(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    MachineRandom random;
    pickMultiplicationWith(random, a, b, max);
}

Task drawTask(char op, std::int16_t max, const Text& mode, std::uint32_t& randomState) {
    OwnRandom random{randomState};
    Task t;
    dealTask(random, op, max, mode, t);
    return t;
}

void generateTaskSheets(GameState& g) {
    const Text operations[2] = {g.settings.operationsPlayer1, g.settings.operationsPlayer2};
    MachineRandom random;
    for (int p = 0; p < 2; ++p) {
        const OperationSet* set = findOperationSet(operations[p]);
        if (!set) continue;
        for (int i = 0; i < 4; ++i)
            dealTask(random, set->operators[i], g.maxNumbers[p], g.settings.taskMode, g.sheets[p][i]);
    }
}

char taskOperator(const GameState& g, int player, int task) {
    const OperationSet* set =
        findOperationSet(player == 0 ? g.settings.operationsPlayer1 : g.settings.operationsPlayer2);
    return set && task >= 0 && task < 4 ? set->operators[task] : 0;
}

bool expectedAnswer(const GameState& g, const Task& t, std::int16_t& expected) {
    const Text& mode = g.settings.taskMode;
    if (mode == "N") {
        expected = t.result;
    } else if (mode == "L1") {
        expected = t.firstOperand;
    } else if (mode == "L2") {
        expected = t.secondOperand;
    } else {
        return false;
    }
    return true;
}

}  // namespace vp
