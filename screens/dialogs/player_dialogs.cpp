/*
 * Runs the dialogs that ask for the number of players, their names and their maximum numbers. The
 * player count has a loop of its own and writes each choice to the game state at once. Names and
 * numbers share runEntryDialog, which edits a copy of the text under an EntryRules and returns it
 * for the caller to store. Each loop ends on an accepted " OK " or a confirmed leave, and what was
 * chosen or typed by then is kept in both cases. A changed player count or name resets the scores
 * and statistics; a changed maximum number does not.
 */
#include "screens/dialogs/player_dialogs.h"

#include "platform/platform.h"
#include "screens/dialogs/help.h"
#include "screens/dialogs/player_dialog_frame.h"
#include "ui/bitmap_text.h"
#include "ui/hint_box.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;
using dialog::ButtonHits;
using dialog::PlayerDialog;
using dialog::PopupFn;

// ------------------------------------------------------- player count

namespace {

const char* const kOne = " 1 ";
const char* const kTwo = " 2 ";

// Draws both plates each time, so the one chosen before is released. The pointer must be hidden.
void drawChoice(int x, int y, int chosen) {
    if (chosen == 1) {
        drawButtonPressed(kOne, x + 15, y + 30);
        drawButtonAtRest(kTwo, x + 392, y + 30);
    } else {
        drawButtonAtRest(kOne, x + 15, y + 30);
        drawButtonPressed(kTwo, x + 392, y + 30);
    }
}

}  // namespace

void runPlayerCountDialog(GameState& g, int x, int y, int w, int h, int colour) {
    // Screen positions that have to match the buttons' offsets in the frame: setup begins 220 -
    // 115 = 105 pixels right of quit, just as 120 - 15 = 105 there.
    static constexpr ButtonHits kHits{.help = {512, 199, 525, 208},
                                      .quit = {115, 199, 207, 208},
                                      .setup = {220, 199, 292, 208},
                                      .ok = {305, 199, 347, 208}};

    PlayerDialog d(g, x, y, w, h, colour, kHits);
    flushKeyboard();
    // Compared only after the loop, so going from 1 to 2 and back to 1 resets nothing.
    const std::int16_t countAtEntry = g.playerCount;
    mouseHide();
    d.drawFrame(" Bitte die Anzahl der Spieler markieren !");
    // Any count but 1 shows " 2 " chosen; the count itself changes only
    // when a choice is made.
    drawChoice(x, y, g.playerCount == 1 ? 1 : 2);
    d.drawButtons();
    mouseShow();
    std::vector<Place> places{placeOf(kPlayerCountOneHit, spoken::kOnePlayer),
                              placeOf(kPlayerCountTwoHit, spoken::kTwoPlayers)};
    // places() returns a fresh vector that lives to the end of the loop, so its elements can be
    // moved out.
    for (Place& p : d.places()) places.push_back(std::move(p));
    const Places shown(std::move(places), Places::Kind::Screen, spoken::kPlayerCountName);
    say(spoken::playerCountDialog(g.playerCount == 1 ? 1 : 2), true);

    bool accepted = false;
    while (!accepted && !d.leaveConfirmed()) {
        d.readKey();
        d.pollMouse();
        d.helpHandler(showHelpPlayerCount, 50, 45, 545, 127, 3);
        // Both choices are tested in each pass. If a click on " 1 " and the key "2" come together,
        // " 2 " is handled last and stays.
        for (int choice : {1, 2}) {
            const bool hit = choice == 1 ? d.keyIs('1') || d.clicked(kPlayerCountOneHit)
                                         : d.keyIs('2') || d.clicked(kPlayerCountTwoHit);
            if (!hit) continue;
            mouseHide();
            drawChoice(x, y, choice);
            mouseShow();
            g.playerCount = static_cast<std::int16_t>(choice);
            say(spoken::playerCountChosen(choice), true);
            // The press is used up, so the handlers below do not see it.
            d.forgetClick();
        }
        d.quitHandler();
        d.setupHandler(true);
        if (d.okTriggered()) {
            // " OK " keeps its pressed look: the next dialog is drawn over it.
            mouseHide();
            d.drawOkPressed();
            mouseShow();
            accepted = true;
        }
        // A press that hit nothing is forgotten at once.
        d.forgetClick();
    }

    // Also reached when the program is being left, since the choice was already written to
    // g.playerCount.
    if (g.playerCount != countAtEntry) resetScoresAndStatistics(g);
    flushKeyboard();
}

// ------------------------------------------------- the entry dialogs

namespace {

// What sets the name entry and the maximum-number entry apart.
struct EntryRules {
    const char* title;
    int fieldWidth;
    PopupFn help;
    int helpX, helpY;
    // Drawn beside the field, 10 pixels after its right edge: 13 + 127 + 10 = 150 for names and 13
    // + 82 + 10 = 105 for numbers, which are the two values of noticeDx.
    const char* emptyNotice;  // shown when " OK " finds the field empty
    const char* emptySaid;
    std::string spokenName;  // what the dialog is called, back from a pop-up
    int noticeDx;
    bool setupKeys;  // "S" and "s" open the setup too
    // Decides on one typed character, before it is appended.
    bool (*accepts)(char);
    // Called in each pass after the key was handled; it may shorten the text and show a hint.
    void (*applyLimits)(Text&);
    // Belongs to one position of the dialog, so the rules for player 1 and player 2 carry
    // different sets.
    ButtonHits hits;
};

constexpr int kEditDx = 20, kEditDy = 27, kEditStep = 15;

// Colour 14 shows the text. Colour 7, the one the field's panel is drawn with, wipes it out again,
// which works only with exactly the text that is on the screen.
void drawEdit(int x, int y, const Text& text, int colour) {
    drawText8x14(text, x + kEditDx, y + kEditDy, kEditStep, 0, colour);
}

// Runs one entry dialog on `edit` and returns the text it ends with.
Text runEntryDialog(GameState& g, int x, int y, int w, int h, int colour, const EntryRules& rules, Text edit,
                    const std::string& said) {
    PlayerDialog d(g, x, y, w, h, colour, rules.hits);
    flushKeyboard();
    mouseHide();
    d.drawFrame(rules.title);
    drawPanel3D(x + 13, y + 27, rules.fieldWidth, 13, 7, 1, 0);
    d.drawButtons();
    mouseShow();

    mouseHide();
    drawEdit(x, y, edit, 14);
    mouseShow();
    const Places shown(d.places(), Places::Kind::Screen, rules.spokenName);
    say(said, true);
    // Starts empty, so a text given at entry is drawn once more in the first pass, after the
    // limits have been applied to it.
    Text lastDrawn;
    // What the field shows, so that a text the limits shorten leaves no
    // stale characters behind.
    Text onScreen = edit;

    bool accepted = false;
    for (;;) {
        d.pollMouse();
        d.readKey();
        d.helpHandler(rules.help, rules.helpX, rules.helpY, 545, 107, 2);
        if (d.okTriggered()) {
            mouseHide();
            d.drawOkPressed();
            // An empty field is refused: the notice appears with a tone, stays for the pause, and
            // is wiped by drawing it again in colour 7. The loop then goes on.
            if (!edit.empty()) {
                accepted = true;
            } else {
                drawText8x14Prop(rules.emptyNotice, x + rules.noticeDx, y + 27, 15, 0, 9);
                playTone(400, 1);
                say(rules.emptySaid);
                d.forgetClick();
                flushKeyboard();
                pause(1);
                drawText8x14Prop(rules.emptyNotice, x + rules.noticeDx, y + 27, 15, 0, 7);
            }
            d.drawOkAtRest();
            mouseShow();
            d.forgetClick();
        }
        d.quitHandler();
        // Leaves before the key is looked at as input, so an accepted text is not edited any
        // further.
        if (d.leaveConfirmed() || accepted) break;
        d.setupHandler(rules.setupKeys);

        const Text& key = d.key();
        // Made while the text is still unchanged and asked again after the limits, so that a
        // letter typed and at once taken back counts as no change.
        const spoken::EditEcho echo(edit);
        // The size test comes first because key[0] needs a key to be there; Enter and Escape are
        // turned down by both accepts functions.
        if (key.size() == 1 && rules.accepts(key[0])) {
            edit += key;
        } else if (d.keyIs('\b')) {
            mouseHide();
            // Wiped before the last character is removed, while edit still matches the screen.
            // Clearing onScreen then tells the redraw below that nothing old is left, and the
            // shorter text is simply drawn. On an empty field there is nothing to remove.
            drawEdit(x, y, edit, 7);
            mouseShow();
            onScreen.clear();
            if (!edit.empty()) edit.pop_back();
        }
        // Tested in every pass, so a value from the players file is held
        // to the limits as well.
        rules.applyLimits(edit);
        echo.sayChange(edit);

        if (edit != lastDrawn) {
            mouseHide();
            // True when the new text does not continue the shown one. With a stored maximum of
            // 20000, "20000" is drawn at entry and the limits make it "2000"; drawing that alone
            // would leave the last 0 standing. A text that only grew is drawn over itself.
            if (!edit.starts_with(onScreen)) {
                drawEdit(x, y, onScreen, 7);
                // A ninth letter stood on the field's right edge.
                drawPanel3D(x + 13, y + 27, rules.fieldWidth, 13, 7, 0, 0);
            }
            drawEdit(x, y, edit, 14);
            mouseShow();
            lastDrawn = edit;
            onScreen = edit;
        }
        // The click code stays while the button is held: a press beside the
        // buttons that is moved onto one acts there.
    }
    flushKeyboard();
    // After a confirmed leave this is the text as it stood, which may be empty.
    return edit;
}

// Plain A to Z only: umlauts, blanks and hyphens are not taken.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters arrive one at a time, so a text that grows too long is caught at exactly nine.
void nameLimits(Text& edit) {
    // Only a ninth letter is taken back (names from the players file are
    // cut to eight when it is read).
    if (edit.size() == 9) {
        edit.resize(8);
        showHintBox(30, 100, 450, 23, 9, hint::kEightLetters);
    }
}

// The length is cut first, then the value is tested. "100000" becomes "10000" and passes with one
// hint, while "123456" becomes "12345", is still above 10000 and ends as "1234" after two hints.
// One removal is enough, because four digits reach 9999 at most, and a value above 10000 has
// digits to remove.
void numberLimits(Text& edit) {
    if (edit.size() == 6) {
        edit.resize(5);
        showHintBox(30, 100, 450, 23, 9, hint::kFiveDigits);
    }
    if (numericValue(edit) > 10000) {
        edit.pop_back();
        showHintBox(30, 100, 450, 23, 9, hint::kRange10000);
    }
}

}  // namespace

// Any difference in spelling, capitals included, counts as a new name and resets the scores.
void runNameEntry(GameState& g, int x, int y, int w, int h, int colour, Text& name, int player) {
    static constexpr ButtonHits kHits1{.help = {497, 184, 510, 193},
                                       .quit = {100, 184, 192, 193},
                                       .setup = {205, 184, 277, 193},
                                       .ok = {290, 184, 332, 193}};
    // The second player's dialog lies 15 pixels further left and higher, for example help at 482,
    // 169 instead of 497, 184. The position the caller passes has to agree with the set chosen by
    // player.
    static constexpr ButtonHits kHits2{.help = {482, 169, 495, 178},
                                       .quit = {85, 169, 177, 178},
                                       .setup = {191, 169, 262, 178},
                                       .ok = {276, 169, 317, 178}};
    const bool second = player == 2;
    const EntryRules rules{
        .title = second ? " Spieler 2, gib nun deinen Vornamen ein !" : " Spieler 1, gib nun deinen Vornamen ein !",
        .fieldWidth = 127,
        .help = showHelpNames,
        .helpX = 50,
        .helpY = second ? 35 : 50,
        .emptyNotice = "Erst Namen eingeben !",
        .emptySaid = spoken::kNameFirst,
        .spokenName = spoken::nameEntryName(player),
        .noticeDx = 150,
        .setupKeys = false,  // "S" and "s" are letters here
        .accepts = isLetter,
        .applyLimits = nameLimits,
        .hits = second ? kHits2 : kHits1};
    // A copy, because name is overwritten by the next statement.
    const Text nameAtEntry = name;
    name = runEntryDialog(g, x, y, w, h, colour, rules, name, spoken::nameEntry(player, name));
    if (name != nameAtEntry) resetScoresAndStatistics(g);
}

// The number is edited as text and turned back into a number at the end. The limit of 10000 fits
// the 16-bit field.
void runMaxNumberEntry(GameState& g, int x, int y, int w, int h, int colour, std::int16_t& maximumNumber, int player) {
    static constexpr ButtonHits kHits1{.help = {467, 154, 479, 163},
                                       .quit = {70, 154, 162, 163},
                                       .setup = {175, 154, 247, 163},
                                       .ok = {260, 154, 302, 163}};
    static constexpr ButtonHits kHits2{.help = {452, 139, 464, 148},
                                       .quit = {55, 139, 147, 148},
                                       .setup = {160, 139, 232, 148},
                                       .ok = {245, 139, 287, 148}};
    const bool second = player == 2;
    const EntryRules rules{
        .title = second ? " Spieler 2, gib deine Maximalzahlen ein !" : " Spieler 1, gib deine Maximalzahlen ein !",
        .fieldWidth = 82,
        .help = showHelpNumbers,
        .helpX = 15,
        .helpY = second ? 5 : 20,
        .emptyNotice = "Erst Zahlen eingeben !",
        .emptySaid = spoken::kNumberFirst,
        .spokenName = spoken::maxNumberEntryName(player),
        .noticeDx = 105,
        .setupKeys = true,
        .accepts = isDigit,
        .applyLimits = numberLimits,
        .hits = second ? kHits2 : kHits1};
    // Serves both as the text to edit and as the value spoken when the dialog opens.
    const Text shown = numberText(maximumNumber);
    maximumNumber =
        numericValue(runEntryDialog(g, x, y, w, h, colour, rules, shown, spoken::maxNumberEntry(player, shown)));
}

}  // namespace vp
