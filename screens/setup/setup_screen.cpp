#include "screens/setup/setup_screen.h"

#include <vector>

#include "platform/platform.h"
#include "screens/setup/setup_fields.h"
#include "state/files.h"
#include "ui/hint_box.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

struct Label {
    const char* text;
    int x, y;
};

// The title, the five group headers and the six row labels; the blanks
// are part of the plates' widths.
constexpr Label kLabels[] = {
    {" PLOXTER-SETUP  Auswahl durch Feldanwahl!", 115, 52},
    {"  SPIELER 1  ", 240, 70},
    {"  ALLGEMEIN  ", 240, 175},
    {"  HINTERGR.  ", 395, 175},
    {"  SCHRIFT    ", 395, 238},
    {"  SPIELER 2  ", 395, 70},
    {" Aufgaben  ", 115, 90},
    {" Mel.-Anz. ", 115, 195},
    {" Melodien  ", 115, 215},
    {" Korrektur ", 115, 235},
    {" Statistik ", 115, 255},
    {" Rechenart ", 115, 275},
};

const char* const kOkText = " Alles OK ";
constexpr int kOkX = 415, kOkY = 280;

const Text kLeftKey{'\0', static_cast<char>(scan::kLeft)};
const Text kRightKey{'\0', static_cast<char>(scan::kRight)};
const Text kEnterKey = "\r";

// The frame, the labels, the option fields and " Alles OK ".
void drawSetupLayout(const GameState& g) {
    mouseHide();
    drawDialogFrame(100, 40, 440, 265, 7);
    for (const Label& l : kLabels) drawLabelButton(l.text, l.x, l.y, 10, 0, 7, 1);
    drawPanel3D(238, 187, 133, 104, 7, 0, 0);
    drawPanel3D(238, 82, 133, 84, 7, 0, 0);
    drawPanel3D(393, 82, 133, 84, 7, 0, 0);
    for (int k : {1, 2, 3, 4, 5, 6, 8}) drawSetupField(g, k);
    drawButton(kOkText, kOkX, kOkY, 10, 0, 4, 1);
    mouseShow();
}

}  // namespace

void runSetupScreen(GameState& g) {
    flushKeyboard();
    mouseHide();
    PopupArea area(100, 40, 545, 310);
    mouseShow();
    drawSetupLayout(g);
    drawSetupSelectors(g);
    auto placesNow = [&g] {
        std::vector<Place> p = setupPlaces(g);
        p.push_back(placeOf(kSetupOkHit, spoken::kAllOk));
        return p;
    };
    const Places places(placesNow(), Places::Kind::Popup, spoken::kSetup);
    say(spoken::setupScreen(g), true);
    // What a press or a key changed, said, and the places' words with it.
    auto changed = [&](int k) {
        places.update(placesNow());
        say(spoken::setupChosen(k, g.settings.line(k - 1)), true);
    };

    std::int16_t x = 0, y = 0, clickCode = 0;
    bool done = false;
    while (!done) {
        pollMouse(x, y, clickCode);
        const Text key = readKey();
        // Every test that holds acts, so a click and a key of the same pass
        // both count, the click first.
        const bool press = clickCode == 1;
        if (press)
            if (const int k = runSetupOptionClicks(g, x, y)) changed(k);
        if ((press && kBackgroundDown.contains(x, y)) || key == kLeftKey) {
            stepBackground(g, -1);
            changed(7);
        }
        if ((press && kBackgroundUp.contains(x, y)) || key == kRightKey) {
            stepBackground(g, +1);
            changed(7);
        }
        if (press && kLetteringDown.contains(x, y)) {
            stepLettering(g, -1);
            changed(9);
        }
        if (press && kLetteringUp.contains(x, y)) {
            stepLettering(g, +1);
            changed(9);
        }
        if ((press && kSetupOkHit.contains(x, y)) || key == kEnterKey) {
            mouseHide();
            drawButtonPressed(kOkText, kOkX, kOkY);
            mouseShow();
            done = true;
        }
        // A held button acts once: the next 1 needs a release and a press.
        clickCode = 0;
    }

    flushKeyboard();
    area.close();
    // Written on every close, changed or not.  If the folder or the disk
    // refuses it, the old file stays whole and the game goes on with the
    // settings in memory, after saying so.
    if (!saveSettings(g)) showNotSavedNotice(kSettingsFile);
}

}  // namespace vp
