// The hit rectangles of the calculation field and of the setup screen, and
// the field's keyboard flush at the end of a pass.  Each rectangle is
// written out here, not taken from the game: a click on its edges acts,
// one pixel beyond them does not.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "screens/setup/setup_screen.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// A rectangle as the tables write it: an x range and a y range.
struct Written {
    const char* what;
    int x1, x2, y1, y2;
};

struct Point {
    int x, y;
};

// Clicks on the rectangle's edges (two opposite corners), and one pixel
// beyond each edge, halfway along it.
void forEdges(const Written& r, const std::function<void(Point, bool inside)>& probe) {
    const int midX = (r.x1 + r.x2) / 2, midY = (r.y1 + r.y2) / 2;
    for (Point p : {Point{r.x1, r.y1}, Point{r.x2, r.y2}}) {
        SCOPED_TRACE(testing::Message() << r.what << " at " << p.x << "," << p.y);
        probe(p, true);
    }
    for (Point p : {Point{r.x1 - 1, midY}, Point{r.x2 + 1, midY}, Point{midX, r.y1 - 1}, Point{midX, r.y2 + 1}}) {
        SCOPED_TRACE(testing::Message() << r.what << " at " << p.x << "," << p.y);
        probe(p, false);
    }
}

hl::Config shortIdle() {
    hl::Config c;
    c.idleLimitSeconds = 0.5;  // half a second of nothing ends a run
    return c;
}

// ------------------------------------------------------ calculation field

class KnownFieldHits : public ::testing::Test {
protected:
    void SetUp() override {
        freshMachine(shortIdle());
        g = defaultState();
        setRandomState(4711);
        generateTaskSheets(g);
    }
    // Runs the field to the end of the script (or to " Alles OK ").
    void run() {
        try {
            runCalculationField(g);
        } catch (const hl::ScriptExhausted&) {
        }
    }
    std::int16_t& answer(int box) { return g.sheets[(box - 1) / 4][(box - 1) % 4].answer; }
    GameState g;
};

TEST_F(KnownFieldHits, ButtonsActOnTheirEdgesAndNotBeyond) {
    struct Button {
        Written hit;
        int textX;  // the plate, left of the text, turns yellow while it acts
    };
    const Button buttons[] = {
        {{"?", 29, 40, 299, 308}, 27},
        {{" BEENDEN ", 53, 144, 299, 308}, 52},
        {{" SETUP ", 156, 227, 299, 308}, 155},
        {{" SPIELER/MAXIMALZAHLEN ", 241, 472, 299, 308}, 240},
        {{" Alles OK ", 486, 587, 299, 308}, 485},
        {{"I", 602, 613, 299, 308}, 600},
    };
    for (const Button& b : buttons)
        forEdges(b.hit, [&](Point p, bool inside) {
            SetUp();
            hl::click(p.x, p.y);
            run();
            EXPECT_EQ(px(b.textX + 1, 299) == 14, inside) << "plate colour " << px(b.textX + 1, 299);
        });
}

TEST_F(KnownFieldHits, LampsOpenTheirBoxesOnTheirEdgesAndNotBeyond) {
    for (int box = 1; box <= 8; ++box) {
        const int x = box <= 4 ? 30 : 370, y = 120 + 50 * ((box - 1) % 4);
        const Written hit{box <= 4 ? "lamp of player 1" : "lamp of player 2", x - 6, x + 7, y - 4, y + 6};
        SCOPED_TRACE(box);
        forEdges(hit, [&](Point p, bool inside) {
            SetUp();
            hl::click(p.x, p.y);
            run();
            EXPECT_EQ(px(x, y) == 4, inside) << "the lamp lights while its box is open";
        });
    }
}

// Keys typed ahead of the field's next pass are thrown away: a chain that
// goes back to an earlier box opens it in the next pass, after the flush;
// one that goes on to a later box opens it in the same pass, unflushed.
TEST_F(KnownFieldHits, KeysTypedAheadAfterEnterReachOnlyABoxOfTheSamePass) {
    struct Case {
        const char* what;
        int lamp;
        std::array<int, 8> answers;
    };
    const Case cases[] = {
        {"box 5 goes back to box 2", 5, {0, 3, 0, 0, 4, 0, 0, 0}},
        {"box 1 goes on to box 5", 1, {4, 0, 0, 0, 983, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int x = c.lamp <= 4 ? 30 : 370, y = 120 + 50 * ((c.lamp - 1) % 4);
        hl::click(x, y);
        hl::key("4");
        hl::key("\r");
        // Two keys that arrive together with the Enter: the field's own read
        // of the next pass would drop only one of them.
        hl::key("9", 0);
        hl::key("8", 0);
        hl::typeText("3\x1b");
        run();
        std::array<int, 8> got{};
        for (int box = 1; box <= 8; ++box) got[box - 1] = answer(box);
        EXPECT_EQ(got, c.answers);
    }
}

// ---------------------------------------------------------- setup screen

class KnownSetupHits : public ::testing::Test {
protected:
    void SetUp() override {
        freshMachine(shortIdle());
        g = defaultState();
    }
    ScratchDir dir;  // the screen writes its file when it closes
    GameState g;
};

TEST_F(KnownSetupHits, OptionsAndArrowsActOnTheirEdgesAndNotBeyond) {
    struct Control {
        Written hit;
        Text Settings::*setting;
        const char* start;
        const char* afterHit;
    };
    using S = Settings;
    // A start value that no option holds, so any hit shows.
    const Control controls[] = {
        {{"player 1 + - : *", 260, 352, 89, 98}, &S::operationsPlayer1, "x", "+-:*"},
        {{"player 1 +", 260, 272, 109, 118}, &S::operationsPlayer1, "x", "+"},
        {{"player 1 -", 286, 298, 109, 118}, &S::operationsPlayer1, "x", "-"},
        {{"player 1 :", 313, 325, 109, 118}, &S::operationsPlayer1, "x", ":"},
        {{"player 1 *", 340, 352, 109, 118}, &S::operationsPlayer1, "x", "*"},
        {{"player 1 +-", 260, 282, 129, 138}, &S::operationsPlayer1, "x", "+-"},
        {{"player 1 +:", 295, 317, 129, 138}, &S::operationsPlayer1, "x", "+:"},
        {{"player 1 +*", 330, 352, 129, 138}, &S::operationsPlayer1, "x", "+*"},
        {{"player 1 -:", 260, 282, 149, 158}, &S::operationsPlayer1, "x", "-:"},
        {{"player 1 -*", 295, 317, 149, 158}, &S::operationsPlayer1, "x", "-*"},
        {{"player 1 :*", 330, 352, 149, 158}, &S::operationsPlayer1, "x", ":*"},
        {{"player 2 + - : *", 416, 507, 89, 98}, &S::operationsPlayer2, "x", "+-:*"},
        {{"player 2 +", 416, 427, 109, 118}, &S::operationsPlayer2, "x", "+"},
        {{"player 2 -", 441, 453, 109, 118}, &S::operationsPlayer2, "x", "-"},
        {{"player 2 :", 469, 480, 109, 118}, &S::operationsPlayer2, "x", ":"},
        {{"player 2 *", 495, 507, 109, 118}, &S::operationsPlayer2, "x", "*"},
        {{"player 2 +-", 416, 437, 129, 138}, &S::operationsPlayer2, "x", "+-"},
        {{"player 2 +:", 451, 472, 129, 138}, &S::operationsPlayer2, "x", "+:"},
        {{"player 2 +*", 485, 507, 129, 138}, &S::operationsPlayer2, "x", "+*"},
        {{"player 2 -:", 416, 437, 149, 158}, &S::operationsPlayer2, "x", "-:"},
        {{"player 2 -*", 451, 472, 149, 158}, &S::operationsPlayer2, "x", "-*"},
        {{"player 2 :*", 485, 507, 149, 158}, &S::operationsPlayer2, "x", ":*"},
        {{"melodies 1", 260, 282, 194, 203}, &S::melodyChoice, "x", "1"},
        {{"melodies ALLE", 295, 338, 194, 203}, &S::melodyChoice, "x", "all"},
        {{"melodies AN", 260, 282, 214, 223}, &S::melodiesOn, "x", "an"},
        {{"melodies AUS", 295, 327, 214, 223}, &S::melodiesOn, "x", "aus"},
        {{"correction AN", 260, 282, 234, 243}, &S::correctionOn, "x", "an"},
        {{"correction AUS", 295, 327, 234, 243}, &S::correctionOn, "x", "aus"},
        {{"statistics AN", 260, 282, 254, 263}, &S::statisticsOn, "x", "an"},
        {{"statistics AUS", 295, 327, 254, 263}, &S::statisticsOn, "x", "aus"},
        {{"task mode _+", 260, 282, 274, 283}, &S::taskMode, "x", "L1"},
        {{"task mode +_", 296, 318, 274, 283}, &S::taskMode, "x", "L2"},
        {{"task mode =_", 330, 352, 274, 283}, &S::taskMode, "x", "N"},
        {{"background down", 416, 423, 189, 198}, &S::background, "5", "4"},
        {{"background up", 504, 511, 189, 198}, &S::background, "5", "6"},
        {{"lettering down", 416, 423, 256, 265}, &S::lettering, "2", "1"},
        {{"lettering up", 504, 511, 256, 265}, &S::lettering, "2", "3"},
    };
    for (const Control& c : controls)
        forEdges(c.hit, [&](Point p, bool inside) {
            SetUp();
            g.settings.*c.setting = c.start;
            hl::click(p.x, p.y);
            hl::key("\r");
            runSetupScreen(g);
            EXPECT_EQ(g.settings.*c.setting, inside ? c.afterHit : c.start);
        });
}

}  // namespace
}  // namespace vp::test
