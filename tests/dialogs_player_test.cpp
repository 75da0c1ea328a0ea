// The player-count dialog, the name and maximum-number entries, and the
// sequence that runs them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/dialogs/player_setup.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/scenery.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Screen points inside the hit rectangles, as the sequence places the
// dialogs.
struct Point {
    int x, y;
};
constexpr Point kCountOne{130, 184}, kCountTwo{508, 184}, kCountQuit{160, 204}, kCountOk{326, 204},
    kCountHelp{518, 204};
// These lie inside the hit rectangles only for the positions the fixture's helpers pass, so moving
// a dialog there means moving its points too.
constexpr Point kName1Ok{310, 189}, kName1Help{503, 189}, kName1Quit{146, 189};
constexpr Point kMax1Ok{280, 159};
constexpr Point kYes{100, 139}, kNo{220, 139};

// Queues a press and release in the script; the dialog under test meets them when it runs, so
// clicks are set up before the call.
void click(Point p, int button = 1) { hl::click(p.x, p.y, button); }

// Counts the plain tones of one frequency and leaves out melody segments. The tests use 400 to
// count the hints given for refused input.
int tonesOf(double frequency) {
    int n = 0;
    for (const SoundSegment& s : hl::sounds()) n += s.tone && s.frequency == frequency;
    return n;
}

// A copy is needed because the next run draws over the same framebuffer.
std::vector<std::uint8_t> screenCopy() { return {framebuffer(), framebuffer() + kScreenWidth * kScreenHeight}; }

void paintBackdrop() {
    fillBox(0, 0, 639, 349, 1);
    for (int x = 0; x < 640; x += 40) fillBox(x, 0, x + 19, 349, 9);
}

class PlayerDialogs : public ::testing::Test {
protected:
    // Statistics and score start at non-zero values, so both keeping and clearing them can be
    // seen. The typing tests also rely on the default names Anna and Otto and the default maximum
    // numbers 100 and 50.
    void SetUp() override {
        freshMachine();
        g = defaultState();
        g.statistics[0].games = 5;
        g.statistics[1].right = 7;
        g.score = {3, 2};
    }
    bool statisticsKept() const { return g.statistics[0].games == 5 && g.statistics[1].right == 7 && g.score[0] == 3; }
    bool statisticsCleared() const {
        return g.statistics[0].games == 0 && g.statistics[1].right == 0 && g.score[0] == 0 && g.score[1] == 0;
    }
    // The five dialogs are stacked 15 pixels up and to the left of each other: count at (100,
    // 150), names at (85, 135) and (70, 120), maximum numbers at (55, 105) and (40, 90).
    void countDialog() { runPlayerCountDialog(g, 100, 150, 440, 70, 7); }
    void nameEntry(int player = 1) {
        if (player == 1) runNameEntry(g, 85, 135, 440, 70, 7, g.playerNames[0], 1);
        else runNameEntry(g, 70, 120, 440, 70, 7, g.playerNames[1], 2);
    }
    void maxEntry(int player = 1) {
        if (player == 1) runMaxNumberEntry(g, 55, 105, 440, 70, 7, g.maxNumbers[0], 1);
        else runMaxNumberEntry(g, 40, 90, 440, 70, 7, g.maxNumbers[1], 2);
    }
    GameState g;
};

// ------------------------------------------------------- player count

TEST_F(PlayerDialogs, CountDialogLooksAsDrawn) {
    paintBackdrop();
    // An unanswered dialog keeps asking for input until the script runs dry and the headless
    // machine throws. Expecting that exception proves the dialog was still open, and leaves its
    // picture on the screen to examine.
    EXPECT_THROW(countDialog(), hl::ScriptExhausted);
    EXPECT_EQ(px(500, 183), 14) << "two players: \" 2 \" chosen";
    EXPECT_EQ(px(120, 183), 3);
    EXPECT_TRUE(matchesGolden("dialog_player_count"));
}

TEST_F(PlayerDialogs, CountKeyChangesTheChoiceAndOkResetsStatistics) {
    hl::typeText("1\r");
    hl::key("x");  // left in the queue after Enter: thrown away on exit
    countDialog();
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_TRUE(statisticsCleared());
    EXPECT_EQ(px(120, 183), 14);
    EXPECT_EQ(px(500, 183), 3);
    EXPECT_EQ(px(310, 203), 14) << "\" OK \" stays pressed";
    EXPECT_EQ(pointerCounter(), 0);
}

// The reset depends on the count at OK compared with the count at the start, not on whether a
// button was pressed: 2 goes to 1 and back to 2, so nothing is cleared.
TEST_F(PlayerDialogs, CountChangedAndChangedBackKeepsStatistics) {
    click(kCountOne);
    click(kCountTwo);
    click(kCountOk);
    countDialog();
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_TRUE(statisticsKept());
}

TEST_F(PlayerDialogs, CountQuitAnsweredNoGoesOnAndYesLeaves) {
    // Escape raises the same confirmation as the quit button. After No the dialog carries on,
    // which the exhausted script shows.
    hl::key("\x1b");
    click(kNo);
    EXPECT_THROW(countDialog(), hl::ScriptExhausted);
    EXPECT_EQ(g.confirmResult, -1);
    EXPECT_EQ(g.nextAction, 0);
    EXPECT_EQ(px(120, 203), 3) << "\" BEENDEN \" at rest again";

    // Only the machine is renewed here; g keeps its values, with the count still at 2, so the 1
    // typed next is a real change.
    freshMachine();
    hl::key("1");
    click(kCountQuit);
    click(kYes);
    countDialog();
    EXPECT_EQ(g.nextAction, next_action::kLeave);
    EXPECT_EQ(g.confirmResult, 1);
    EXPECT_TRUE(statisticsCleared()) << "the count had been changed before";
}

TEST_F(PlayerDialogs, CountDialogIgnoresStrayDraggedAndRightClicksAndTheSetupKey) {
    click({300, 160});   // on the frame
    // The press began off the button, so dragging it onto OK must not accept. The name entry
    // behaves differently, as EntryPressHeldAndMovedOntoOkAccepts shows.
    hl::move(250, 185);  // pressed beside the buttons, dragged onto " OK "
    hl::buttons(1);
    hl::move(kCountOk.x, kCountOk.y);
    hl::buttons(0);
    click(kCountOk, 2);
    // Closing the setup screen writes its settings file, so the scratch folder both catches the
    // file and proves that the screen was opened.
    ScratchDir dir;
    hl::key("S");   // opens the setup screen
    hl::key("\r");  // and closes it
    EXPECT_THROW(countDialog(), hl::ScriptExhausted);
    EXPECT_FALSE(dir.read(kSettingsFile).empty()) << "the setup screen was open";
    EXPECT_EQ(px(230, 203), 3) << "\" SETUP \" at rest again";
    EXPECT_EQ(g.playerCount, 2);
    EXPECT_EQ(pointerCounter(), 0);
}

TEST_F(PlayerDialogs, HelpOpensByClickOnlyAndItsClosingKeyIsConsumed) {
    // This first run records the untouched open dialog, the picture that must return once the help
    // has closed.
    EXPECT_THROW(countDialog(), hl::ScriptExhausted);
    const auto open = screenCopy();

    freshMachine();
    hl::key("?");
    click(kCountHelp);
    // If this Enter leaked through to the dialog it would accept and return, and the exception
    // expected below would not come.
    hl::key("\r");  // closes the help, does not accept
    EXPECT_THROW(countDialog(), hl::ScriptExhausted);
    EXPECT_TRUE(screenCopy() == open);

    freshMachine();
    g.playerNames[0] = "Anna";
    EXPECT_THROW(nameEntry(), hl::ScriptExhausted);
    const auto nameOpen = screenCopy();
    freshMachine();
    click(kName1Help);
    click({300, 300});  // a click closes it and does nothing in the dialog
    click(kName1Help);
    hl::key("\r");
    EXPECT_THROW(nameEntry(), hl::ScriptExhausted);
    EXPECT_TRUE(screenCopy() == nameOpen);
    EXPECT_EQ(g.playerNames[0], "Anna");
}

TEST_F(PlayerDialogs, OkHitRectanglesEndExactlyWhereTheyShould) {
    struct Case {
        int dialog;  // 0 count, 1 name, 2 maximum number
        int player, x1, x2, y1, y2;
    };
    // Coordinates are inclusive. Player 2's name rectangle is not an exact 15-pixel shift of
    // player 1's: its left edge is 276, not 275, while the other edges do shift by 15.
    const Case cases[] = {
        {0, 1, 305, 347, 199, 208}, {1, 1, 290, 332, 184, 193}, {1, 2, 276, 317, 169, 178},
        {2, 1, 260, 302, 154, 163}, {2, 2, 245, 287, 139, 148},
    };
    for (const Case& c : cases) {
        const int midX = (c.x1 + c.x2) / 2, midY = (c.y1 + c.y2) / 2;
        // Two opposite corners must accept, and a point one pixel beyond the middle of each side
        // must not. For the count dialog these outside points are (304, 203), (348, 203), (326,
        // 198) and (326, 209).
        const Point inside[] = {{c.x1, c.y1}, {c.x2, c.y2}};
        const Point outside[] = {{c.x1 - 1, midY}, {c.x2 + 1, midY}, {midX, c.y1 - 1}, {midX, c.y2 + 1}};
        auto run = [&] {
            if (c.dialog == 0) countDialog();
            else if (c.dialog == 1) nameEntry(c.player);
            else maxEntry(c.player);
        };
        for (const Point& p : inside) {
            SCOPED_TRACE(testing::Message() << c.dialog << "/" << c.player << " at " << p.x << "," << p.y);
            freshMachine();
            click(p);
            // Returning without an exception means the click was taken as OK; in the outside loop
            // the exception means it was ignored.
            EXPECT_NO_THROW(run());
        }
        for (const Point& p : outside) {
            SCOPED_TRACE(testing::Message() << c.dialog << "/" << c.player << " at " << p.x << "," << p.y);
            freshMachine();
            click(p);
            EXPECT_THROW(run(), hl::ScriptExhausted);
        }
    }
}

// ---------------------------------------------------------- name entry

TEST_F(PlayerDialogs, NameEntryLooksAsDrawn) {
    paintBackdrop();
    EXPECT_THROW(nameEntry(), hl::ScriptExhausted);
    EXPECT_TRUE(matchesGolden("dialog_name_entry"));
}

TEST_F(PlayerDialogs, NameTyping) {
    struct Case {
        const char* stored;
        Text keys;
        const char* name;
        int hints;
    };
    // Each refused letter gives one hint: eleven typed letters leave eight and sound three times.
    // The limit acts on a length of exactly nine, since the last row grows from ten letters to
    // eleven without a hint. The literal with the sharp s is split because the digit 1 after \xE1
    // would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"Anna", "\r", "Anna", 0},
        {"", "Sabine\r", "Sabine", 0},
        {"", "Abcdefghi\r", "Abcdefgh", 1},    // the ninth letter refused
        {"", "Abcdefghijk\r", "Abcdefgh", 3},  // and every one after it
        {"",
         "T\x84o\xE1"
         "1- m\r",
         "Tom", 0},  // a umlaut, sharp s, digit, hyphen, blank
        {"Tom", "\b\r", "To", 0},
        {"Tom", "\b\b\b\b\bX\r", "X", 0},  // Backspace on the empty field
        {"Tom", "\b\b\btom\r", "tom", 0},
        {"Sebastian", "\r", "Sebastia", 1},       // nine letters from the file
        {"Maximilian", "e\r", "Maximiliane", 0},  // longer ones are kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        freshMachine();
        // Reseeds g, because an earlier row may have cleared the statistics and changed the name.
        SetUp();
        g.playerNames[0] = c.stored;
        hl::typeText(c.keys);
        nameEntry();
        EXPECT_EQ(g.playerNames[0], c.name);
        EXPECT_EQ(tonesOf(400), c.hints);
        // A name that ends up different clears the statistics, even if it differs only in case or
        // was merely cut on opening, as with Sebastian. A name that ends up equal keeps them.
        EXPECT_EQ(g.playerNames[0] == c.stored ? statisticsKept() : statisticsCleared(), true);
        EXPECT_TRUE(hl::scriptEmpty());
        EXPECT_EQ(pointerCounter(), 0);
    }
    // The arrow key arrives between two letters; taking its second byte as a letter would give
    // "ToKm".
    freshMachine();
    g.playerNames[0] = "Tim";
    hl::typeText("\b\b\bTo");
    hl::extendedKey(scan::kLeft);  // "\0" and "K" together are no letter
    hl::typeText("m\r");
    nameEntry();
    EXPECT_EQ(g.playerNames[0], "Tom");
}

// Here S and s are ordinary letters of a name, while in the count and maximum-number dialogs they
// open the setup. Four Backspaces empty "Anna", and the letters typed before and after the setup
// visit must both survive it.
TEST_F(PlayerDialogs, OnlyTheMouseOpensTheSetupFromTheNameEntry) {
    ScratchDir dir;  // the setup screen writes its file when it closes
    hl::typeText("\b\b\b\bs");
    hl::click(240, 189);  // " SETUP "
    hl::key("\r");        // closes the setup screen
    hl::typeText("S\r");
    nameEntry();
    EXPECT_EQ(g.playerNames[0], "sS");
    EXPECT_FALSE(dir.read(kSettingsFile).empty()) << "the setup screen was open";
}

// Comparing the final screens of two runs, one that had to shorten the name and one that started
// with the short name, finds leftover pixels anywhere on the screen.
TEST_F(PlayerDialogs, NameFieldShowsExactlyTheName) {
    // Drawn as a stored name that is then cut leaves no ninth letter behind.
    g.playerNames[0] = "Sebastian";
    hl::key("\r");
    nameEntry();
    const auto cut = screenCopy();
    freshMachine();
    g.playerNames[0] = "Sebastia";
    hl::key("\r");
    nameEntry();
    EXPECT_TRUE(screenCopy() == cut);
    // Backspace erases before drawing the shorter name.
    freshMachine();
    g.playerNames[0] = "Tom";
    hl::typeText("\b\r");
    nameEntry();
    const auto shortened = screenCopy();
    freshMachine();
    g.playerNames[0] = "To";
    hl::key("\r");
    nameEntry();
    EXPECT_TRUE(screenCopy() == shortened);
}

TEST_F(PlayerDialogs, EmptyNameIsRefusedWithANoticeThatGoesAgain) {
    g.playerNames[0] = "Tom";
    hl::typeText("\b\b\b\r");
    const auto start = hl::now();
    EXPECT_THROW(nameEntry(), hl::ScriptExhausted);
    EXPECT_EQ(tonesOf(400), 1);
    EXPECT_GE(hl::now() - start, 1000000u) << "a pause of a second";
    // Colour 9 can stand for the notice because this test paints no backdrop, whose stripes use
    // the same colour.
    EXPECT_EQ(countColour(0, 0, 639, 349, 9), 0) << "the notice is gone";
    EXPECT_EQ(px(292, 186), 3) << "\" OK \" at rest again";
    EXPECT_EQ(g.playerNames[0], "Tom") << "not written back while the dialog runs";
}

// No release is scripted: the entry accepts as soon as the held button is over OK. The count
// dialog ignores such a drag.
TEST_F(PlayerDialogs, EntryPressHeldAndMovedOntoOkAccepts) {
    hl::move(250, 150);
    hl::buttons(1);
    hl::move(kName1Ok.x, kName1Ok.y);
    nameEntry();
    EXPECT_EQ(g.playerNames[0], "Anna");
}

// Leaving does not discard the edit: Anna loses its last letter, gains an i, and Anni is stored
// although the quit was confirmed.
TEST_F(PlayerDialogs, NameQuitWritesTheNameBackAndLeaves) {
    hl::typeText("\bi");
    click(kName1Quit);
    click(kYes);
    nameEntry();
    EXPECT_EQ(g.nextAction, next_action::kLeave);
    EXPECT_EQ(g.playerNames[0], "Anni");
}

TEST_F(PlayerDialogs, SecondPlayerDialogsUseTheirOwnRectangles) {
    hl::typeText("\b\b\b\bZoe");
    hl::click(296, 174);  // " OK " of player 2's name entry
    nameEntry(2);
    EXPECT_EQ(g.playerNames[1], "Zoe");
    freshMachine();
    // Backspace takes the stored 50 to 5, and the 7 makes it 57.
    hl::typeText("\b7");
    hl::click(266, 144);  // " OK " of player 2's maximum-number entry
    maxEntry(2);
    EXPECT_EQ(g.maxNumbers[1], 57);
}

// ------------------------------------------------ maximum-number entry

TEST_F(PlayerDialogs, MaxNumberEntryLooksAsDrawn) {
    paintBackdrop();
    EXPECT_THROW(maxEntry(), hl::ScriptExhausted);
    EXPECT_TRUE(matchesGolden("dialog_max_number_entry"));
}

TEST_F(PlayerDialogs, NumberTyping) {
    struct Case {
        int stored;
        const char* keys;
        int value;
        int hints;
    };
    // A digit that breaks a limit is dropped again with one hint: 10001 is over 10000 and falls
    // back to 1000, while a sixth digit leaves 10000 standing. A stored 20000 is cut the same way
    // on opening, to 2000. Leading zeros vanish in the value, so 007 gives 7.
    const Case cases[] = {
        {100, "\b\b\b10000\r", 10000, 0},
        {100, "\b\b\b100000\r", 10000, 1},  // a sixth digit
        {100, "\b\b\b10001\r", 1000, 1},    // over 10000
        {100, "\b\b\b99999\r", 9999, 1},
        {100, "\b\b\b00\r", 0, 0},
        {100, "\b\b\b007\r", 7, 0},
        {100, "x5-\r", 1005, 0},  // letters and signs are never typed
        {20000, "\r", 2000, 1},   // from the players file
        {0, "\r", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        freshMachine();
        SetUp();
        g.maxNumbers[0] = static_cast<std::int16_t>(c.stored);
        hl::typeText(c.keys);
        maxEntry();
        EXPECT_EQ(g.maxNumbers[0], c.value);
        EXPECT_EQ(tonesOf(400), c.hints);
        // Changing a maximum number keeps the statistics, unlike changing a name or the player
        // count.
        EXPECT_TRUE(statisticsKept());
        EXPECT_TRUE(hl::scriptEmpty());
    }
}

TEST_F(PlayerDialogs, SetupKeysOpenTheSetupAndAddNothing) {
    for (const char* setupKey : {"S", "s"}) {
        ScratchDir dir;
        freshMachine();
        hl::key(setupKey);
        hl::key("\r");  // closes the setup screen
        // The number is not reset between the passes. The first goes from 100 to 1005; the second
        // starts at 1005, where another 5 would make 10055, so that digit is refused and 1005
        // remains.
        hl::typeText("5\r");
        maxEntry();
        EXPECT_EQ(g.maxNumbers[0], 1005);
        EXPECT_FALSE(dir.read(kSettingsFile).empty()) << "the setup screen was open";
        EXPECT_EQ(px(190, 157), 3) << "\" SETUP \" at rest again";
    }
}

// The second run starts from the number the first one was cut to, so both must end with identical
// pixels.
TEST_F(PlayerDialogs, StoredNumberCutLeavesNoStaleDigit) {
    g.maxNumbers[0] = 20000;
    hl::waitScript(1500);  // the hint box of the cut takes its second
    click(kMax1Ok);
    maxEntry();
    const auto cut = screenCopy();
    freshMachine();
    g.maxNumbers[0] = 2000;
    click(kMax1Ok);
    maxEntry();
    EXPECT_TRUE(screenCopy() == cut);
}

TEST_F(PlayerDialogs, EmptyNumberIsRefused) {
    hl::typeText("\b\b\b\r");
    EXPECT_THROW(maxEntry(), hl::ScriptExhausted);
    EXPECT_EQ(tonesOf(400), 1);
    EXPECT_EQ(countColour(0, 0, 639, 349, 9), 0);
    EXPECT_EQ(g.maxNumbers[0], 100);
}

// ------------------------------------------------- player-setup sequence

class PlayerSetup : public PlayerDialogs {
protected:
    // The sequence stores the players file when it completes, so each test gets its own folder to
    // write in and read from.
    ScratchDir dir;
};

TEST_F(PlayerSetup, TwoPlayersRunFiveStackedDialogsAndStoreThem) {
    paintBackdrop();
    drawStatusBar(g);
    // The keys answer count, both names, then both maximum numbers: two players stay, Anna becomes
    // Anni, Otto loses two letters and becomes Otn, 100 becomes 10 and then 105, and 50 is
    // accepted as it is.
    hl::typeText("\r\bi\r\b\bn\r\b5\r\r");
    runPlayerSetup(g);
    EXPECT_TRUE(matchesGolden("dialog_player_setup_stack"));
    EXPECT_EQ(dir.read(kPlayersFile), encodePlayerSetup(g));
    EXPECT_EQ(g.playerNames[0], "Anni");
    EXPECT_EQ(g.playerNames[1], "Otn");
    EXPECT_EQ(g.maxNumbers[0], 105);
    EXPECT_EQ(g.maxNumbers[1], 50);
    EXPECT_EQ(pointerCounter(), 0);
}

TEST_F(PlayerSetup, TwoToOneKeepsPlayerTwoAndSkipsItsDialogs) {
    paintBackdrop();
    hl::typeText("1\r\r\r");
    runPlayerSetup(g);
    EXPECT_TRUE(hl::scriptEmpty()) << "three dialogs, three Enters";
    // (40, 90) is the corner where player 2's maximum-number dialog would stand. The backdrop is 9
    // from x = 40 to 59, so that colour shows nothing was drawn there.
    EXPECT_EQ(px(40, 90), 9) << "no dialog at player 2's place";
    GameState stored;
    // The optional result carries an error, so no value means the file was loaded.
    ASSERT_FALSE(loadPlayerSetup(stored).has_value());
    EXPECT_EQ(stored.playerCount, 1);
    EXPECT_EQ(stored.playerNames[1], "Otto");
    EXPECT_EQ(stored.maxNumbers[1], 50);
    EXPECT_TRUE(statisticsCleared());
}

TEST_F(PlayerSetup, LeavingInTheSecondDialogStoresNothing) {
    dir.write(kPlayersFile, "untouched");
    drawStatusBar(g);
    EXPECT_GT(countColour(350, 333, 630, 347, 10), 0);
    // Starts from the opposite answer, so the 1 checked below must come from this run's
    // confirmation.
    g.confirmResult = -1;
    // The count is accepted as one player, then Escape in the name entry asks to leave.
    hl::typeText("1\r\x1b");
    click(kYes);
    runPlayerSetup(g);
    EXPECT_EQ(dir.read(kPlayersFile), "untouched");
    EXPECT_EQ(g.nextAction, next_action::kLeave);
    EXPECT_EQ(g.confirmResult, 1);
    EXPECT_EQ(countColour(350, 333, 630, 347, 10), 0) << "the status bar was redrawn for one player";
}

TEST_F(PlayerSetup, NoInTheLastDialogStillCompletesTheRun) {
    // Four Enters pass the first four dialogs, and Escape asks to leave from the fifth. After No,
    // the final Enter accepts it. The -1 stays in confirmResult, so a non-zero answer alone must
    // not be taken as leaving.
    hl::typeText("\r\r\r\r\x1b");
    click(kNo);
    hl::key("\r");
    runPlayerSetup(g);
    EXPECT_EQ(g.confirmResult, -1);
    EXPECT_EQ(dir.read(kPlayersFile), encodePlayerSetup(g));
}

}  // namespace
}  // namespace vp::test
