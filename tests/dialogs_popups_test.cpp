// The confirmation pop-up, the help pop-ups and the about box.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/dialogs/confirmation.h"
#include "screens/dialogs/help.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Every pixel different from its neighbours, so a restore that is off by
// one pixel or one colour shows.
void paintPattern() {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) setPixel(x, y, (x + 3 * y + x * y / 7) % 16);
}

// Copied rather than referenced, as the pop-up draws into the same buffer before the comparison.
std::vector<std::uint8_t> screenCopy() { return {framebuffer(), framebuffer() + kScreenWidth * kScreenHeight}; }

// A calm backdrop for the golden pictures.
void paintBackdrop() {
    fillBox(0, 0, 639, 349, 1);
    for (int x = 0; x < 640; x += 40) fillBox(x, 0, x + 19, 349, 9);
}

// --------------------------------------------------------- confirmation

class Confirmation : public ::testing::Test {
protected:
    void SetUp() override {
        freshMachine();
        g = defaultState();
    }
    GameState g;
};

// Size and golden picture for one kind of question; position and frame colour are the same for all
// three.
struct KindCase {
    int kind, w, h;
    const char* golden;
};

TEST_F(Confirmation, EachKindLooksAsDrawnWhileUnanswered) {
    for (const KindCase& c : {KindCase{confirm_kind::kLeave, 280, 60, "dialog_confirm_leave"},
                              KindCase{confirm_kind::kSetup, 540, 60, "dialog_confirm_setup"},
                              KindCase{confirm_kind::kPlayers, 540, 95, "dialog_confirm_players"}}) {
        SCOPED_TRACE(c.golden);
        freshMachine();
        paintBackdrop();
        EXPECT_THROW(askConfirmation(g, 30, 100, c.w, c.h, 12, c.kind), hl::ScriptExhausted);
        // Zero means unanswered, next to 1 for yes and -1 for no.
        EXPECT_EQ(g.confirmResult, 0);
        EXPECT_TRUE(matchesGolden(c.golden));
    }
}

TEST_F(Confirmation, PlayersKindHasTheSeparatorAndGreyStatisticsLines) {
    EXPECT_THROW(askConfirmation(g, 30, 100, 540, 95, 12, confirm_kind::kPlayers), hl::ScriptExhausted);
    // The separator runs from x = 40 to 560 inclusive, which is 521 pixels; the pixels just beyond
    // both ends still have the frame colour 12.
    EXPECT_EQ(countColour(40, 155, 560, 155, 8), 521);
    EXPECT_EQ(px(39, 155), 12);
    EXPECT_EQ(px(561, 155), 12);
    // Three lines of dark-grey 8x8 text, nothing of it in black.
    for (int row : {161, 171, 181}) EXPECT_GT(countColour(40, row, 560, row + 7, 8), 50) << row;
    EXPECT_EQ(countColour(40, 157, 560, 189, 0), 0);
}

TEST_F(Confirmation, AnswersWithThePlatesAndRestoresTheScreen) {
    struct Case {
        int x, y, result;
    };
    // Corners of both hit rectangles.
    for (const Case& c : {Case{79, 134, 1}, Case{140, 143, 1}, Case{189, 134, -1}, Case{250, 143, -1}}) {
        // Each answer is tried at the top left and bottom right corner of its plate, over a
        // pattern that would reveal any pixel not put back.
        SCOPED_TRACE(c.x);
        freshMachine();
        paintPattern();
        const auto before = screenCopy();
        hl::click(c.x, c.y);
        askConfirmation(g, 30, 100, 280, 60, 12, confirm_kind::kLeave);
        EXPECT_EQ(g.confirmResult, c.result);
        EXPECT_TRUE(screenCopy() == before);
        EXPECT_EQ(pointerCounter(), 0);
    }
}

TEST_F(Confirmation, KeysStrayClicksRightClicksAndDragsAnswerNothing) {
    paintPattern();
    const auto before = screenCopy();
    // None of these keys may answer, not even Enter, Escape or the initials of the two plates.
    // They must also be gone afterwards, so that they do not reach whatever reads the keyboard
    // next.
    hl::typeText("\r\x1bJjNn");
    hl::click(60, 139);      // left of the JA plate's hit rectangle
    hl::click(141, 139);     // between the plates
    hl::click(100, 133);     // just above JA
    hl::click(100, 139, 2);  // right button on JA
    // The answer needs a press that starts on a plate; arriving there with the button already down
    // does not count.
    hl::move(70, 139);       // press beside JA, drag onto it
    hl::buttons(1);
    hl::move(100, 139);
    hl::buttons(0);
    hl::click(200, 139);  // NEIN
    hl::clearSounds();
    askConfirmation(g, 30, 100, 280, 60, 12, confirm_kind::kLeave);
    EXPECT_EQ(g.confirmResult, -1);
    // The pop-up returns on the press, so the matching release is the one event left in the
    // script. More left over would mean that an earlier event had answered.
    EXPECT_EQ(hl::scriptLeft(), 1u) << "answered by the last press, its release still to come";
    EXPECT_TRUE(readKey().empty());
    EXPECT_TRUE(screenCopy() == before);
    bool melody = false;
    // Segments that are not plain tones belong to a melody.
    for (const SoundSegment& s : hl::sounds()) melody = melody || !s.tone;
    EXPECT_TRUE(melody) << "the right click plays its short melody";
}

// A stale 1 would look like consent, so the answer must be reset on entry, before any input
// arrives.
TEST_F(Confirmation, EntryClearsAnOldAnswer) {
    g.confirmResult = 1;
    EXPECT_THROW(askConfirmation(g, 30, 100, 280, 60, 12, confirm_kind::kLeave), hl::ScriptExhausted);
    EXPECT_EQ(g.confirmResult, 0);
}

// ---------------------------------------------------------------- help

using PopupFn = void (*)(int, int, int, int, int);

struct PopupCase {
    PopupFn show;
    int x, y, w, h, colour;
    const char* golden;
};

// Position, size and frame colour for each pop-up. Tests further down that open a single pop-up
// repeat these numbers, so a change here must be carried over to them.
const PopupCase kPopups[] = {
    {showHelpPlayerCount, 50, 45, 545, 127, 3, "dialog_help_player_count"},
    {showHelpNames, 50, 50, 545, 107, 2, "dialog_help_names"},
    {showHelpNumbers, 15, 20, 545, 107, 2, "dialog_help_numbers"},
    {showHelpInputBoxes, 50, 60, 542, 217, 5, "dialog_help_input_boxes"},
    {showAboutBox, 50, 110, 545, 130, 2, "dialog_about_box"},
};

class HelpPopups : public ::testing::Test {
protected:
    void SetUp() override { freshMachine(); }
};

TEST_F(HelpPopups, EachLooksAsDrawnWhileOpen) {
    for (const PopupCase& c : kPopups) {
        SCOPED_TRACE(c.golden);
        freshMachine();
        paintBackdrop();
        // The pop-up waits for a key or click that the script does not hold, so the exception
        // leaves it open on the screen for the comparison.
        EXPECT_THROW(c.show(c.x, c.y, c.w, c.h, c.colour), hl::ScriptExhausted);
        EXPECT_TRUE(matchesGolden(c.golden));
    }
}

TEST_F(HelpPopups, AKeyClosesConsumedAndEveryPixelComesBack) {
    for (const PopupCase& c : kPopups) {
        SCOPED_TRACE(c.golden);
        freshMachine();
        paintPattern();
        const auto before = screenCopy();
        // The pointer must not end up in the restored pixels, even when it lies over the area that
        // is put back.
        hl::move(c.x + 100, c.y + 30);  // the pointer resting inside the pop-up
        hl::key("\r");
        c.show(c.x, c.y, c.w, c.h, c.colour);
        EXPECT_TRUE(readKey().empty()) << "the closing key is consumed";
        EXPECT_TRUE(screenCopy() == before);
        EXPECT_EQ(pointerCounter(), 0);
    }
}

TEST_F(HelpPopups, KeysWaitingBeforeTheyOpenAreDiscarded) {
    // These two go into the key queue at once, while the scripted x arrives after the pop-up has
    // opened. Had a waiting key closed it, the x would still be in the script.
    core::pushKey("a");
    core::pushKey("\r");
    hl::key("x");
    showHelpNames(50, 50, 545, 107, 2);
    EXPECT_TRUE(hl::scriptEmpty()) << "closed by the key typed while open";
    EXPECT_TRUE(readKey().empty());
}

TEST_F(HelpPopups, LeftOrRightPressClosesAndTheReleaseIsReportedLater) {
    for (int button : {1, 2}) {
        freshMachine();
        hl::click(300, 100, button);
        showHelpNumbers(15, 20, 545, 107, 2);
        // The pop-up closes on the press, and the latch remembers that the button is still down.
        EXPECT_EQ(mouseButtonLatch, 1) << "the release is still to come";
        // The code starts at 7, so the 0 checked below must have been written by the polling,
        // which by then has also seen the release and cleared the latch.
        std::int16_t x = 0, y = 0, code = 7;
        for (int i = 0; i < 10; ++i) pollMouse(x, y, code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(mouseButtonLatch, 0);
    }
}

TEST_F(HelpPopups, UmlautDotsSitOverTheOOfLoscht) {
    // The dx and dy values are offsets from the pop-up's corner: for the names help the dots are
    // at (231, 80) and (235, 80).
    struct Dots {
        PopupFn show;
        int x, y, w, h, colour, dx1, dx2, dy, dotColour;
    };
    for (const Dots& d : {Dots{showHelpNames, 50, 50, 545, 107, 2, 181, 185, 30, 10},
                          Dots{showHelpNumbers, 15, 20, 545, 107, 2, 182, 185, 30, 10},
                          Dots{showHelpInputBoxes, 50, 60, 542, 217, 5, 181, 185, 40, 0}}) {
        freshMachine();
        EXPECT_THROW(d.show(d.x, d.y, d.w, d.h, d.colour), hl::ScriptExhausted);
        EXPECT_EQ(px(d.x + d.dx1, d.y + d.dy), d.dotColour);
        EXPECT_EQ(px(d.x + d.dx2, d.y + d.dy), d.dotColour);
        // Nothing else on that row of the "o".
        EXPECT_EQ(countColour(d.x + 180, d.y + d.dy, d.x + 187, d.y + d.dy, d.dotColour), 2);
    }
}

TEST_F(HelpPopups, AboutNoticeIsYellowAndStaysInsideTheBox) {
    EXPECT_THROW(showAboutBox(50, 110, 545, 130, 2), hl::ScriptExhausted);
    // The strip is eight rows high, one line of 8x8 text. The whole screen must hold the same
    // number of yellow pixels as the strip, so none can lie outside it.
    const int yellowInside = countColour(61, 141, 589, 148, 14);
    EXPECT_GT(yellowInside, 100);
    EXPECT_EQ(countColour(0, 0, 639, 349, 14), yellowInside);
    // Below the notice the box is the frame colour only.
    EXPECT_EQ(countColour(56, 150, 589, 234, 2), 534 * 85);
}

}  // namespace
}  // namespace vp::test
