// Drawing the task sheets: the operation sets, the four pickers, the texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "screens/game/task_generator.h"
#include "tests/support.h"

namespace vp {
namespace {

using Picker = void (*)(std::int16_t&, std::int16_t&, std::int16_t);

// Operands widened from the pickers' 16-bit outputs to int. The defaulted comparison makes two
// pairs equal when both members match in order, so 12, 7 and 7, 12 count as different.
struct Pair {
    int a, b;
    bool operator==(const Pair&) const = default;
};

Pair pick(Picker p, int max) {
    // Both outputs start at -99, below what the tests accept, so an operand the picker left
    // unwritten would show up as a failure.
    std::int16_t a = -99, b = -99;
    // The maximum is narrowed to 16 bits here, so callers have to stay within -32768 to 32767 for
    // the picker to see the number they passed.
    p(a, b, static_cast<std::int16_t>(max));
    return {a, b};
}

// Every start a picker can have: the reseed keeps only the low byte of the
// generator and takes the rest from the clock, so a few clock readings with
// all 256 low bytes each cover a great many different draws.
void forEveryStart(int clockReadings, const std::function<void()>& body) {
    // The body runs 256 times for each clock reading, so an argument of 2 means 512 runs. The
    // readings are 1009 seconds apart: 3000, 4009, 5018 and so on.
    for (int c = 0; c < clockReadings; ++c) {
        platform::headless::Config config;
        config.startSecondsSinceMidnight = 3000.0 + 1009.0 * c;
        test::freshMachine(config);
        for (std::uint32_t low = 0; low < 256; ++low) {
            // The state is set once per run. A body that picks several times continues from
            // wherever its previous pick left the generator, unless it sets the state again
            // itself.
            platform::setRandomState(low);
            body();
        }
    }
}

// Looks for a start (clock reading and low byte) at which `wanted` holds,
// and leaves the machine at that clock; the low byte comes back.
std::optional<std::uint32_t> findStart(const std::function<bool()>& wanted) {
    // Tries at most 60 * 256 = 15360 starts and stops at the first match. When none matches the
    // result is empty, so callers assert on it before dereferencing.
    for (int c = 0; c < 60; ++c) {
        platform::headless::Config config;
        config.startSecondsSinceMidnight = 3000.0 + 1009.0 * c;
        test::freshMachine(config);
        for (std::uint32_t low = 0; low < 256; ++low) {
            platform::setRandomState(low);
            // The predicate may have moved the generator on by now. That is why the low byte is
            // returned, and why callers set it again before replaying the draw.
            if (wanted()) return low;
        }
    }
    return std::nullopt;
}

// The pair the first attempt of the division picker draws, before rounding.
Pair firstDivisionDraw(int m) {
    // The largest divisor depends on the maximum: 99 gives 99, 100 gives 25, 999 gives 249, 1000
    // gives 100. This has to agree with the picker, or the predicted draws no longer match its
    // own.
    const int limit = m < 100 ? m : m < 1000 ? m / 4 : m / 10;
    // Each call reseeds before its two draws, so calling this twice in a row follows the picker
    // through a first and a second attempt.
    platform::seedRandom();
    int a = static_cast<int>(std::floor(platform::random() * m + 1));
    int b = static_cast<int>(std::floor(platform::random() * limit + 1));
    // The larger number becomes the dividend. The divisor still respects the limit after a swap,
    // because it is then smaller than a number that was itself drawn within the limit.
    if (a < b) std::swap(a, b);
    return {a, b};
}

TEST(GameTasks, EachOperationSetGivesItsOperatorsInTaskOrder) {
    // The character at position i of the second string is the operator expected in task i. A set
    // of two operators gives two tasks to each, the first operator leading.
    const struct {
        const char* set;
        const char* operators;
    } cases[] = {
        {"+-:*", "+-:*"}, {"+", "++++"},  {"-", "----"},  {":", "::::"},  {"*", "****"},  {"+-", "++--"},
        {"+:", "++::"},   {"+*", "++**"}, {"-:", "--::"}, {"-*", "--**"}, {":*", "::**"},
    };
    test::freshMachine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        GameState g = test::defaultState();
        g.settings.operationsPlayer1 = c.set;
        g.settings.operationsPlayer2 = c.set;
        // Different maxima per player send division through two of its divisor limits: 100 / 4 =
        // 25 for the first player and 1000 / 10 = 100 for the second.
        g.maxNumbers = {100, 1000};
        generateTaskSheets(g);
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 4; ++i) {
                const Task& t = g.sheets[p][i];
                const char op = c.operators[i];
                EXPECT_EQ(t.displayText, numberText(t.firstOperand) + op + numberText(t.secondOperand));
                const int a = t.firstOperand, b = t.secondOperand;
                const int want = op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b;
                EXPECT_EQ(t.result, want);
                if (op == ':') {
                    // The integer division above drops a remainder, so 17 : 6 with result 2 would
                    // pass the result check. This one demands that the division comes out even.
                    EXPECT_EQ(a % b, 0);
                }
                EXPECT_EQ(t.resultText, numberText(t.result));
            }
    }
}

TEST(GameTasks, UnknownOperationTextLeavesTheWholeSheetAlone) {
    test::freshMachine();
    // Near misses count as unknown too: a trailing or inner blank, a reversed pair, and a slash in
    // place of the colon. The text has to match a known set exactly.
    for (const char* set : {"x", "", "+-:* ", "*+", "+ -", "+-:/"}) {
        SCOPED_TRACE(set);
        GameState g = test::defaultState();
        // The second player keeps the default operations, which lets the end of the loop show that
        // one bad set does not stop the other sheet.
        g.settings.operationsPlayer1 = set;
        const TaskSheet untouched = g.sheets[0];  // as after start-up: zeros and empty texts
        generateTaskSheets(g);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g.sheets[0][i].firstOperand, untouched[i].firstOperand);
            EXPECT_EQ(g.sheets[0][i].secondOperand, untouched[i].secondOperand);
            EXPECT_EQ(g.sheets[0][i].result, untouched[i].result);
            EXPECT_EQ(g.sheets[0][i].displayText, untouched[i].displayText);
            EXPECT_EQ(g.sheets[0][i].resultText, untouched[i].resultText);
        }
        EXPECT_NE(g.sheets[1][0].displayText, "");  // the other player's sheet is still drawn
    }
}

TEST(GameTasks, PlayerTwoIsDealtInOnePlayerGamesAndAnswersStayUntouched) {
    test::freshMachine();
    GameState g = test::defaultState();
    g.playerCount = 1;
    // 77 is a marker put into each answer beforehand; finding it again afterwards shows that
    // dealing does not write to that field.
    for (auto& sheet : g.sheets)
        for (auto& t : sheet) t.answer = 77;
    generateTaskSheets(g);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(g.sheets[1][i].firstOperand, 1);
        EXPECT_NE(g.sheets[1][i].displayText, "");
        EXPECT_EQ(g.sheets[0][i].answer, 77);
        EXPECT_EQ(g.sheets[1][i].answer, 77);
    }
}

TEST(GameTasks, TwelvePlusSevenInEachTaskMode) {
    // A start at which the first addition with maximum 19 draws 12 + 7.
    const auto low = findStart([] { return pick(pickAddition, 19) == Pair{12, 7}; });
    ASSERT_TRUE(low);
    // In the two gap modes a control character stands where the missing operand would be, and the
    // expected answer is that operand instead of the sum. The hex escapes end at + and =, which
    // are not hex digits; a digit directly behind one would be read as part of it.
    const struct {
        const char* mode;
        const char* text;
        int expected;
    } cases[] = {
        {"N", "12+7", 19},
        {"L1", "\x05+7=19", 12},
        {"L2", "12+\x06=19", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GameState g = test::defaultState();
        g.settings.operationsPlayer1 = "+";
        g.settings.taskMode = c.mode;
        // Must be the maximum used in the search, since the same start with another maximum would
        // scale to other operands.
        g.maxNumbers[0] = 19;
        // Rewinds to the start that was found, so each mode deals the same 12 + 7 as its first
        // task. The clock is still the matching one because the machine is not restarted after the
        // search.
        platform::setRandomState(*low);
        generateTaskSheets(g);
        const Task& t = g.sheets[0][0];
        EXPECT_EQ(t.firstOperand, 12);
        EXPECT_EQ(t.secondOperand, 7);
        EXPECT_EQ(t.result, 19);
        EXPECT_EQ(t.resultText, "19");
        EXPECT_EQ(t.displayText, c.text);
        std::int16_t expected = 0;
        ASSERT_TRUE(expectedAnswer(g, t, expected));
        EXPECT_EQ(expected, c.expected);
    }
}

TEST(GameTasks, UnknownTaskModeKeepsDisplayTextsButDealsNewNumbers) {
    test::freshMachine();
    GameState g = test::defaultState();
    // Mode names are case-sensitive: the small letter is not the known mode N.
    g.settings.taskMode = "n";
    for (auto& sheet : g.sheets)
        for (auto& t : sheet) t.displayText = "old";
    generateTaskSheets(g);
    for (int p = 0; p < 2; ++p)
        for (const Task& t : g.sheets[p]) {
            EXPECT_EQ(t.displayText, "old");
            EXPECT_GE(t.firstOperand, 1);
            EXPECT_EQ(t.resultText, numberText(t.result));
            std::int16_t expected = 0;
            // With an unknown mode there is no expected answer to give, which is reported through
            // the return value.
            EXPECT_FALSE(expectedAnswer(g, t, expected));
        }
}

TEST(GameTasks, MaximumOneAndMaximumZero) {
    // Where a picker has one possible outcome the same pair stands in both columns. Addition with
    // maximum 0 is the case with two: 1 + 0 and 1 + 1.
    const struct {
        Picker picker;
        int max;
        Pair want;
        Pair alsoAllowed;
    } cases[] = {
        {pickAddition, 1, {1, 1}, {1, 1}},
        {pickSubtraction, 1, {1, 1}, {1, 1}},
        {pickDivision, 1, {1, 1}, {1, 1}},
        {pickMultiplication, 1, {1, 1}, {1, 1}},
        {pickAddition, 0, {1, 0}, {1, 1}},
        {pickSubtraction, 0, {1, 1}, {1, 1}},
        {pickDivision, 0, {1, 1}, {1, 1}},
        // Both factors 1 already exceed the maximum 0: no enlargement (it
        // would be the root of -1), the task stays 1 * 1.
        {pickMultiplication, 0, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        forEveryStart(2, [&] {
            const Pair got = pick(c.picker, c.max);
            EXPECT_TRUE(got == c.want || got == c.alsoAllowed) << got.a << ", " << got.b;
        });
    }
}

TEST(GameTasks, PickersStayWithinTheirRanges) {
    // The values sit on both sides of the places where the divisor limit changes, 99 and 100, then
    // 999 and 1000, with small maxima and the largest one added.
    for (int m : {2, 5, 17, 99, 100, 999, 1000, 10000}) {
        SCOPED_TRACE(m);
        const int limit = m < 100 ? m : m < 1000 ? m / 4 : m / 10;
        forEveryStart(2, [&] {
            const Pair add = pick(pickAddition, m);
            EXPECT_TRUE(add.a >= 1 && add.a <= m && add.b >= 1);
            // A first operand equal to the maximum still gets a second operand of 1, so the sum
            // may pass the maximum by one: 5 + 1 = 6 for maximum 5.
            EXPECT_TRUE(add.a + add.b <= m || (add.a == m && add.b == 1)) << add.a << "+" << add.b;

            const Pair sub = pick(pickSubtraction, m);
            EXPECT_TRUE(sub.b >= 1 && sub.b <= sub.a && sub.a <= m) << sub.a << "-" << sub.b;

            const Pair div = pick(pickDivision, m);
            // An assertion, because the checks below divide by this operand. Failing it leaves
            // just the lambda, so the remaining starts are still tried.
            ASSERT_TRUE(div.b >= 1 && div.b <= limit) << div.a << ":" << div.b;
            EXPECT_EQ(div.a % div.b, 0) << div.a << ":" << div.b;
            EXPECT_GE(div.a, div.b);
            // Rounding the quotient may carry the dividend past the
            // maximum, by at most half the divisor.
            EXPECT_LE(2 * (div.a - m), div.b) << div.a << ":" << div.b;
            // Quotients 1 and 2 only with a one-digit dividend.
            if (div.a >= 10) {
                EXPECT_GE(div.a / div.b, 3) << div.a << ":" << div.b;
            }

            // The product may pass the maximum: for 100 the bound below is 100 + 25 + 10 = 135,
            // for 10000 it is 12600.
            const Pair mul = pick(pickMultiplication, m);
            EXPECT_TRUE(mul.a >= 1 && mul.b >= 1);
            // At most 1.25 m, and the rounding of the enlarged factor.
            EXPECT_LE(mul.a * mul.b, m + m / 4 + std::sqrt(m)) << mul.a << "*" << mul.b;
        });
    }
}

TEST(GameTasks, DivisionRoundsHalfQuotientsToEven) {
    const struct {
        int max;
        Pair drawn;
        Pair task;
    } cases[] = {
        {17, {17, 6}, {18, 6}},  // 2.83 rounds up: the dividend passes the maximum
        {5, {5, 2}, {4, 2}},     // 2.5 goes to 2
        {7, {7, 2}, {8, 2}},     // 3.5 goes to 4
        {5, {4, 2}, {4, 2}},     // quotients 1 and 2 are fine below 10
        {5, {3, 3}, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawn.a << ":" << c.drawn.b << " max " << c.max);
        // Searches for a start whose first draw is the wanted pair. The trial moves the generator,
        // so the state is saved before it and put back after it.
        const auto low = findStart([&] {
            const std::uint32_t start = platform::randomState();
            const bool found = firstDivisionDraw(c.max) == c.drawn;
            platform::setRandomState(start);
            return found;
        });
        ASSERT_TRUE(low);
        platform::setRandomState(*low);
        // The dividend is rebuilt from the rounded quotient: 17 / 6 rounds to 3 and gives 3 * 6 =
        // 18, while 5 / 2 rounds to 2 and gives 4.
        EXPECT_EQ(pick(pickDivision, c.max), c.task);
    }
}

TEST(GameTasks, RejectedDivisionDrawsAgainAfterReseeding) {
    // With maximum 100 a first draw such as 12 and 6 (a quotient 1 or 2 with
    // a two-digit dividend) is refused; the second attempt reseeds first.
    const auto quotient = [](Pair p) { return static_cast<int>(std::nearbyint(static_cast<double>(p.a) / p.b)); };
    // The test applies to the rounded dividend, not the drawn one. 11 and 5 round to quotient 2
    // and dividend 10, which is refused; 9 and 4 give 8, which is accepted.
    const auto refused = [&](Pair p) { return quotient(p) * p.b >= 10 && quotient(p) <= 2; };
    // Filled by the search below. As that stops at its first match, this still holds the second
    // draw of the start that was found.
    Pair second{0, 0};
    const auto low = findStart([&] {
        const std::uint32_t start = platform::randomState();
        const Pair first = firstDivisionDraw(100);
        second = firstDivisionDraw(100);
        platform::setRandomState(start);
        // The second draw has to be acceptable as well, otherwise the picker would go on to a
        // third attempt and this prediction would not hold.
        return refused(first) && !refused(second);
    });
    ASSERT_TRUE(low);
    platform::setRandomState(*low);
    EXPECT_EQ(pick(pickDivision, 100), (Pair{quotient(second) * second.b, second.b}));
}

TEST(GameTasks, EveryPickerReseedsFromTheClockFirst) {
    test::freshMachine();
    for (Picker p : {pickAddition, pickSubtraction, pickDivision, pickMultiplication}) {
        // Only the low byte of the generator survives the reseed.
        platform::setRandomState(0x000042);
        // The large maximum spreads the draws widely, so two equal pairs are unlikely to come
        // about by chance.
        const Pair fromLow = pick(p, 10000);
        // Same low byte 42 as before, different upper bytes.
        platform::setRandomState(0xABCD42);
        EXPECT_EQ(pick(p, 10000), fromLow);
    }
    // Within one clock reading the four tasks still differ.
    GameState g = test::defaultState();
    // One operator throughout, so differing texts have to come from differing numbers.
    g.settings.operationsPlayer1 = "+";
    g.maxNumbers[0] = 10000;
    generateTaskSheets(g);
    EXPECT_NE(g.sheets[0][0].displayText, g.sheets[0][1].displayText);
    EXPECT_NE(g.sheets[0][1].displayText, g.sheets[0][2].displayText);
    EXPECT_NE(g.sheets[0][2].displayText, g.sheets[0][3].displayText);
}

TEST(GameTasks, MaximumTenThousandKeepsEverythingAtMost12500) {
    GameState g = test::defaultState();
    g.maxNumbers = {10000, 10000};
    g.settings.operationsPlayer1 = "+-:*";
    g.settings.operationsPlayer2 = "*";
    // Keeps the largest product over all starts. Without the final check on it, the upper bounds
    // would also hold if no product ever passed 10000.
    int largestProduct = 0;
    forEveryStart(12, [&] {
        generateTaskSheets(g);
        for (int p = 0; p < 2; ++p)
            for (const Task& t : g.sheets[p]) {
                EXPECT_LE(t.result, 12500);
                EXPECT_LE(t.firstOperand, 12500);
                EXPECT_LE(t.secondOperand, 12500);
                EXPECT_GE(t.result, 0);
            }
        for (const Task& t : g.sheets[1]) largestProduct = std::max<int>(largestProduct, t.result);
    });
    EXPECT_GT(largestProduct, 10000);  // the enlarged variants do occur
}

TEST(GameTasks, HandEditedMaximaActAsTheNearestOfZeroAndTenThousand) {
    for (Picker p : {pickAddition, pickSubtraction, pickDivision, pickMultiplication}) {
        forEveryStart(1, [&] {
            const std::uint32_t start = platform::randomState();
            const Pair atZero = pick(p, 0);
            for (int m : {-1, -5, -32768}) {
                // Each pick moves the generator, so it is rewound before the next one; otherwise a
                // difference could come from the draw and not from the maximum.
                platform::setRandomState(start);
                EXPECT_EQ(pick(p, m), atZero) << m;
            }
            platform::setRandomState(start);
            const Pair atTop = pick(p, 10000);
            for (int m : {10001, 20000, 32767}) {
                platform::setRandomState(start);
                EXPECT_EQ(pick(p, m), atTop) << m;
            }
        });
    }
    test::freshMachine();
    GameState g = test::defaultState();
    // The two 16-bit extremes go through whole sheets here, acting as 10000 for the first player
    // and 0 for the second.
    g.maxNumbers = {32767, -32768};
    g.settings.operationsPlayer2 = "+-:*";
    generateTaskSheets(g);
    for (int p = 0; p < 2; ++p)
        for (const Task& t : g.sheets[p]) {
            EXPECT_GE(t.result, 0);
            EXPECT_LE(t.result, 12500);
            EXPECT_EQ(t.resultText, numberText(t.result));
        }
}

}  // namespace
}  // namespace vp
