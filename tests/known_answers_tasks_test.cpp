// Whole task sheets for fixed clock readings and generator states, against
// operands worked out from the generator, the reseed and the pickers as
// written.  Only the low byte of the state survives the first reseed, so a
// clock reading and that byte decide both sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/game/task_generator.h"
#include "tests/reference.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// A machine whose clock reads exactly `seconds` (a multiple of 5, so a
// whole number of ticks of 1/18.2 s), a little into that tick.
void clockAt(double seconds) {
    // Machine clocks read in whole ticks, rounded down. 5 s is 91 ticks, so a multiple of 5 falls
    // right on a tick boundary, where a tiny rounding error in the product could drop the reading
    // one tick. The extra 0.02 s, less than half a tick of about 0.055 s, keeps the reading at the
    // wanted tick.
    hl::Config c;
    c.startSecondsSinceMidnight = seconds + 0.02;
    freshMachine(c);
}

TEST(KnownTasks, ReseedTakesTheClocksTopWordsAndKeepsTheLowByte) {
    struct Case {
        double clock;
        // All three are generator states: as set beforehand, after the reseed, and after one draw
        // from there. For 36005, the double 0x40E194A000000000, the reseed gives 0x40E1 ^ 0x94A0 =
        // 0xD441 above the kept byte 0x7F. For clock 0 the draw is 239 * 214013 + 2531011 modulo
        // 2^24 = 0x3317F6.
        std::uint32_t before, after, firstDraw;
    };
    // 43200 is the double 0x40E5180000000000: 0x40E5 ^ 0x1800 = 0x58E5.
    // 75000 is 0x40F24F8000000000: 0x40F2 ^ 0x4F80 = 0x0F72.  1 is
    // 0x3FF0000000000000, 0 has no bits at all.
    const Case cases[] = {
        {43200, 327680, 0x58E500, 0xEFEFC3},   {43200, 0xABCD8A, 0x58E58A, 0xB29625},
        {36005, 0x00FF7F, 0xD4417F, 0x8C9646}, {75000, 0x8000F1, 0x0F72F1, 0x5349F0},
        {1, 0xFFFFFF, 0x3FF0FF, 0x6787C6},     {0, 0xABCDEF, 0x0000EF, 0x3317F6},
    };
    freshMachine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        setRandomState(c.before);
        seedRandomWith(c.clock);
        EXPECT_EQ(randomState(), c.after);
        const double r = platform::random();
        EXPECT_EQ(randomState(), c.firstDraw);
        // A state has 24 bits and the divisor is 2^24, so the quotient is exact in a double and
        // can be compared without a tolerance.
        EXPECT_EQ(r, c.firstDraw / 16777216.0);
    }
    // The same through the clock itself.
    clockAt(43200);
    // Stops here if the clock is off, since the state expected below holds only for a reading of
    // exactly noon.
    ASSERT_EQ(secondsSinceMidnight(), 43200.0f);
    setRandomState(0x1234C5);
    seedRandom();
    EXPECT_EQ(randomState(), 0x58E5C5u);
}

struct Sheet {
    struct Task {
        int a, b, result;
        // The text as displayed. Byte 5 stands in the gap of the first operand and byte 6 in that
        // of the second. Gap texts end in the result, while mode "N" texts stop after the second
        // operand.
        const char* text;
    };
    Task tasks[4];
};

// One input and both expected sheets. In every two-element array, index 0 belongs to player 1 and
// index 1 to player 2.
struct SheetCase {
    const char* what;
    double clock;
    std::uint32_t state;
    const char* operations[2];
    int maxima[2];
    const char* mode;
    Sheet sheets[2];
};

// clang-format off
const SheetCase kSheets[] = {
    {"all four operations; a division drawn twice; the three product variants",
     43200, 0xABCD8A, {"+-:*", "*"}, {100, 10000}, "N",
     {{{{70, 12, 82, "70+12"}, {14, 1, 13, "14-1"}, {6, 2, 3, "6:2"}, {3, 12, 36, "3*12"}}},
      {{{96, 128, 12288, "96*128"}, {127, 97, 12319, "127*97"}, {88, 52, 4576, "88*52"}, {141, 47, 6627, "141*47"}}}}},
    {"gap 1", 43200, 0xABCD8A, {"+-:*", "*"}, {100, 10000}, "L1",
     {{{{70, 12, 82, "\x05+12=82"}, {14, 1, 13, "\x05-1=13"}, {6, 2, 3, "\x05:2=3"}, {3, 12, 36, "\x05*12=36"}}},
      {{{96, 128, 12288, "\x05*128=12288"}, {127, 97, 12319, "\x05*97=12319"}, {88, 52, 4576, "\x05*52=4576"},
        {141, 47, 6627, "\x05*47=6627"}}}}},
    {"gap 2", 43200, 0xABCD8A, {"+-:*", "*"}, {100, 10000}, "L2",
     {{{{70, 12, 82, "70+\x06=82"}, {14, 1, 13, "14-\x06=13"}, {6, 2, 3, "6:\x06=3"}, {3, 12, 36, "3*\x06=36"}}},
      {{{96, 128, 12288, "96*\x06=12288"}, {127, 97, 12319, "127*\x06=12319"}, {88, 52, 4576, "88*\x06=4576"},
        {141, 47, 6627, "141*\x06=6627"}}}}},
    {"the state at program start", 43200, 327680, {"+-:*", "+-:*"}, {100, 50}, "N",
     {{{{94, 2, 96, "94+2"}, {60, 50, 10, "60-50"}, {42, 14, 3, "42:14"}, {10, 5, 50, "10*5"}}},
      {{{16, 28, 44, "16+28"}, {36, 23, 13, "36-23"}, {48, 4, 12, "48:4"}, {1, 2, 2, "1*2"}}}}},
    {"two and two; divisors up to the maximum below 100", 36005, 0x12345C, {"+-", "-:"}, {1000, 17}, "N",
     {{{{103, 657, 760, "103+657"}, {251, 351, 602, "251+351"}, {879, 787, 92, "879-787"}, {760, 78, 682, "760-78"}}},
      {{{13, 1, 12, "13-1"}, {13, 3, 10, "13-3"}, {12, 2, 6, "12:2"}, {12, 4, 3, "12:4"}}}}},
    {"divisors up to a quarter of the maximum", 36005, 0x00FF7F, {":", "+:"}, {500, 99}, "N",
     {{{{279, 31, 9, "279:31"}, {80, 2, 40, "80:2"}, {75, 15, 5, "75:15"}, {480, 120, 4, "480:120"}}},
      {{{6, 64, 70, "6+64"}, {7, 72, 79, "7+72"}, {60, 12, 5, "60:12"}, {81, 9, 9, "81:9"}}}}},
    {"divisors up to a tenth of the maximum; bit 7 of the state set", 75000, 0x8000F1, {":*", "+*"}, {10000, 50},
     "L2",
     {{{{3135, 627, 5, "3135:\x06=5"}, {3594, 599, 6, "3594:\x06=6"}, {94, 84, 7896, "94*\x06=7896"},
        {12, 101, 1212, "12*\x06=1212"}}},
      {{{12, 32, 44, "12+\x06=44"}, {14, 25, 39, "14+\x06=39"}, {1, 13, 13, "1*\x06=13"}, {2, 8, 16, "2*\x06=16"}}}}},
};
// clang-format on

TEST(KnownTasks, WholeSheetsAsWorkedOut) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.what);
        clockAt(c.clock);
        GameState g = defaultState();
        g.settings.operationsPlayer1 = c.operations[0];
        g.settings.operationsPlayer2 = c.operations[1];
        // The casts are required, because braces do not allow an int variable to narrow to 16
        // bits. Every maximum used here fits, the largest being 10000.
        g.maxNumbers = {static_cast<std::int16_t>(c.maxima[0]), static_cast<std::int16_t>(c.maxima[1])};
        g.settings.taskMode = c.mode;
        // Must follow clockAt, which starts a fresh machine, and come right before the sheets are
        // generated, so that no other draw moves the state in between.
        setRandomState(c.state);
        generateTaskSheets(g);
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(testing::Message() << "player " << p + 1 << ", task " << i + 1);
                const Task& t = g.sheets[p][i];
                const Sheet::Task& w = c.sheets[p].tasks[i];
                EXPECT_EQ(t.firstOperand, w.a);
                EXPECT_EQ(t.secondOperand, w.b);
                EXPECT_EQ(t.result, w.result);
                EXPECT_EQ(t.resultText, std::to_string(w.result));
                EXPECT_EQ(t.displayText, w.text);
            }
    }
    // The first case is what it says: the dividend 6 with quotient 3 comes
    // from the second draw of the division picker, and player 2's products
    // are variants 3, 2, 1 and 2.
    ref::Generator r{0xABCD8A};
    const float noon = 43200;
    // The reference picks run in sheet order on one generator: player 1's four operations, then
    // player 2's four products. The addition and subtraction results are unused, but their draws
    // must happen so that the division starts from the right state.
    ref::addition(r, noon, 100);
    ref::subtraction(r, noon, 100);
    int attempts = 0, variants[4] = {};
    ref::division(r, noon, 100, &attempts);
    ref::multiplication(r, noon, 100);
    for (int& v : variants) ref::multiplication(r, noon, 10000, &v);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(std::vector<int>(variants, variants + 4), (std::vector<int>{3, 2, 1, 2}));
}

// The operators of each operation text in task order, and the reference
// sheets built from them.
struct OperationSet {
    const char* text;
    // One operator per task, so exactly four characters. A single operation fills all four tasks,
    // two operations take two tasks each ("+-" gives "++--"), and four take one each.
    const char* operators;
};
// The sweep below picks entries modulo 11, the length of this table, so a new entry needs that
// number changed as well.
const OperationSet kOperationSets[] = {
    {"+-:*", "+-:*"}, {"+", "++++"},  {"-", "----"},  {":", "::::"},  {"*", "****"},  {"+-", "++--"},
    {"+:", "++::"},   {"+*", "++**"}, {"-:", "--::"}, {"-*", "--**"}, {":*", "::**"},
};

// Builds one player's four tasks as lines of first operand, second operand, result and shown text.
// The generator is taken by reference and left where the last pick ended, so a second call
// continues with the next player's draws.
std::vector<std::string> referenceTexts(ref::Generator& r, float clock, const char* operators, int max,
                                        const std::string& mode) {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) {
        const char op = operators[i];
        const ref::Pair p = op == '+'   ? ref::addition(r, clock, max)
                            : op == '-' ? ref::subtraction(r, clock, max)
                            : op == ':' ? ref::division(r, clock, max)
                                        : ref::multiplication(r, clock, max);
        const int result = op == '+'   ? p.a + p.b
                           : op == '-' ? p.a - p.b
                           : op == ':' ? ref::roundEven(static_cast<double>(p.a) / p.b)
                                       : p.a * p.b;
        const std::string a = std::to_string(p.a), b = std::to_string(p.b), res = std::to_string(result);
        // For 70+12 this gives "70+12" in mode "N", byte 5 and "+12" in "L1", and "70+" and byte 6
        // in "L2". The parentheses matter: op + b makes a std::string first, whereas adding op
        // straight to the literal would only move a pointer.
        std::string shown = mode == "N" ? a + op + b : mode == "L1" ? "\x05" + (op + b) : a + op + "\x06";
        if (mode != "N") shown += "=" + res;
        out.push_back(a + " " + b + " " + res + " " + shown);
    }
    return out;
}

TEST(KnownTasks, EveryOperationSetAtManyStartsAgreesWithTheRules) {
    const double clocks[] = {43200, 36005, 75000, 120, 86395};
    const int maxima[] = {1, 17, 99, 100, 999, 1000, 10000};
    const char* const modes[] = {"N", "L1", "L2"};
    // Runs on across the clocks without restarting, so each clock meets the table entries at a
    // different offset.
    int n = 0;
    for (const double clock : clocks) {
        clockAt(clock);
        ASSERT_EQ(secondsSinceMidnight(), static_cast<float>(clock));
        for (std::uint32_t low = 0; low < 256; ++low, ++n) {
            GameState g = defaultState();
            // Since 11, 7 and 3 share no factor, any 231 consecutive runs cover every combination
            // of player 1's set, player 1's maximum and the mode. The 256 runs of each clock are
            // enough for that.
            const OperationSet& one = kOperationSets[n % 11];
            // 7 and 11 share no factor either, so player 2 also goes through all eleven sets, in
            // another order: n = 0 pairs entries 0 and 3, n = 1 entries 1 and 10.
            const OperationSet& two = kOperationSets[(n * 7 + 3) % 11];
            // The second index moves on once per seven runs, so 49 consecutive runs give every
            // pair of maxima. n = 10 gives 100 and 17.
            const int maxOne = maxima[n % 7], maxTwo = maxima[(n / 7) % 7];
            g.settings.operationsPlayer1 = one.text;
            g.settings.operationsPlayer2 = two.text;
            const char* const mode = modes[n % 3];
            g.settings.taskMode = mode;
            g.maxNumbers = {static_cast<std::int16_t>(maxOne), static_cast<std::int16_t>(maxTwo)};
            // Scatters the upper 16 bits while the low byte takes each value from 0 to 255. The
            // shift leaves the low byte zero for the OR to fill; n = 1 with low = 1 gives
            // 0x9E3701. Unsigned wrap-around does no harm, as only the lower 24 bits are kept.
            const std::uint32_t state = (static_cast<std::uint32_t>(n) * 40503u << 8) % (1u << 24) | low;
            setRandomState(state);
            generateTaskSheets(g);

            ref::Generator r{state};
            // Player 1's texts must be built before player 2's, because both calls draw from the
            // same generator.
            const auto want1 = referenceTexts(r, static_cast<float>(clock), one.operators, maxOne, mode);
            const auto want2 = referenceTexts(r, static_cast<float>(clock), two.operators, maxTwo, mode);
            for (int p = 0; p < 2; ++p)
                for (int i = 0; i < 4; ++i) {
                    const Task& t = g.sheets[p][i];
                    // Laid out like the lines of referenceTexts, so one comparison covers the
                    // operands, the result and the shown text.
                    const std::string got = std::to_string(t.firstOperand) + " " + std::to_string(t.secondOperand) +
                                            " " + std::to_string(t.result) + " " + t.displayText;
                    // The first mismatch ends the whole test, and the message carries what is
                    // needed to repeat that run.
                    ASSERT_EQ(got, (p == 0 ? want1 : want2)[i])
                        << "clock " << clock << ", state " << std::hex << state << std::dec << ", sets " << one.text
                        << " / " << two.text << ", maxima " << maxOne << " / " << maxTwo;
                }
            // Equal end states also catch a surplus or missing draw after the last task, which the
            // sheets alone would not show.
            EXPECT_EQ(randomState(), r.state) << "as many draws as the rules make";
        }
    }
}

}  // namespace
}  // namespace vp::test
