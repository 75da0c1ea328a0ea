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

// INT(r * m + 1) with a fresh r.
int drawUpTo(int m) { return static_cast<int>(std::floor(platform::random() * m + 1)); }

std::int16_t to16(long v) { return static_cast<std::int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

void pickAddition(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    platform::seedRandom();
    const int first = drawUpTo(m);
    const int second = drawUpTo(m - first);
    a = to16(first);
    b = to16(second);
}

void pickSubtraction(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    platform::seedRandom();
    int first = drawUpTo(m);
    int second = drawUpTo(m);
    if (first < second) std::swap(first, second);
    a = to16(first);
    b = to16(second);
}

void pickDivision(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    const int limit = m < 100 ? m : m < 1000 ? m / 4 : m / 10;
    platform::seedRandom();
    int dividend = 0, divisor = 0;
    for (;;) {
        platform::seedRandom();
        dividend = drawUpTo(m);
        divisor = drawUpTo(limit);
        if (dividend < divisor) std::swap(dividend, divisor);
        dividend = roundHalfEven(static_cast<double>(dividend) / divisor) * divisor;
        // Quotients 1 and 2 are too easy once the dividend has two digits.
        if (dividend < 10 || (dividend != divisor && dividend != 2 * divisor)) break;
    }
    a = to16(dividend);
    b = to16(divisor);
}

void pickMultiplication(std::int16_t& a, std::int16_t& b, std::int16_t max) {
    const int m = usableMaximum(max);
    const int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(m))));
    platform::seedRandom();
    const int variant = drawUpTo(3);
    int first = drawUpTo(k);
    int second = drawUpTo(k);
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

void generateTaskSheets(GameState& g) {
    const Text operations[2] = {g.settings.operationsPlayer1, g.settings.operationsPlayer2};
    const Text& mode = g.settings.taskMode;
    for (int p = 0; p < 2; ++p) {
        const OperationSet* set = findOperationSet(operations[p]);
        if (!set) continue;
        TaskSheet& sheet = g.sheets[p];
        const std::int16_t max = g.maxNumbers[p];
        for (int i = 0; i < 4; ++i) {
            Task& t = sheet[i];
            switch (set->operators[i]) {
            case '+': pickAddition(t.firstOperand, t.secondOperand, max); break;
            case '-': pickSubtraction(t.firstOperand, t.secondOperand, max); break;
            case ':': pickDivision(t.firstOperand, t.secondOperand, max); break;
            default: pickMultiplication(t.firstOperand, t.secondOperand, max); break;
            }
        }
        for (int i = 0; i < 4; ++i) {
            Task& t = sheet[i];
            const long a = t.firstOperand, b = t.secondOperand;
            long r = 0;
            switch (set->operators[i]) {
            case '+': r = a + b; break;
            case '-': r = a - b; break;
            case ':': r = b != 0 ? roundHalfEven(static_cast<double>(a) / b) : 0; break;
            default: r = a * b; break;
            }
            t.result = to16(r);
            t.resultText = numberText(t.result);
        }
        for (int i = 0; i < 4; ++i) {
            Task& t = sheet[i];
            const Text op(1, set->operators[i]);
            const Text first = numberText(t.firstOperand), second = numberText(t.secondOperand);
            if (mode == "N") t.displayText = first + op + second;
            else if (mode == "L1") t.displayText = "\x05" + op + second + "=" + t.resultText;
            else if (mode == "L2") t.displayText = first + op + "\x06" + "=" + t.resultText;
        }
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
