/*
 * Draws the frame and bottom buttons that the player dialogs share, and reacts to them. A dialog's
 * loop takes one key and one pointer reading into the object, then calls the handlers in its own
 * order, and each handler tests those same readings. The help, quit and setup handlers clear the
 * click once they have acted, so a later one does not act on the same press. A confirmed wish to
 * leave is passed on through g_.nextAction, which ends the dialog's loop.
 */
#include "screens/dialogs/player_dialog_frame.h"

#include "platform/platform.h"
#include "screens/dialogs/confirmation.h"
#include "screens/setup/setup_screen.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp::dialog {

namespace {

const char* const kQuit = " BEENDEN ";
const char* const kSetup = " SETUP ";
const char* const kOk = " OK ";
const char* const kHelp = "?";

// Offsets of the bottom buttons from the dialog's corner.
constexpr int kQuitDx = 15, kSetupDx = 120, kOkDx = 205, kHelpDx = 412, kButtonsDy = 50;

}  // namespace

PlayerDialog::PlayerDialog(GameState& g, int x, int y, int w, int h, int colour, const ButtonHits& hits)
    : g_(g), x_(x), y_(y), w_(w), h_(h), colour_(colour), hits_(hits) {}

void PlayerDialog::drawFrame(const Text& title) const {
    drawDialogFrame(x_, y_, w_, h_, colour_);
    drawLabelButton(title, x_ + 15, y_ + 12, 10, 0, 7, 1);
}

void PlayerDialog::drawButtons() const {
    const int by = y_ + kButtonsDy;
    drawButtonAtRest(kQuit, x_ + kQuitDx, by);
    drawButtonAtRest(kSetup, x_ + kSetupDx, by);
    drawButtonAtRest(kOk, x_ + kOkDx, by);
    drawButtonAtRest(kHelp, x_ + kHelpDx, by, kHelpButtonRest);
}

// The hit rectangles are screen positions, while the buttons are drawn from x_ and y_: a dialog
// that is moved needs new rectangles.
std::vector<platform::Place> PlayerDialog::places() const {
    return {placeOf(hits_.quit, spoken::kLeave), placeOf(hits_.setup, spoken::kSetup), placeOf(hits_.ok, spoken::kOk),
            placeOf(hits_.help, spoken::kHelp)};
}

void PlayerDialog::readKey() { key_ = platform::readKey(); }

void PlayerDialog::pollMouse() { vp::pollMouse(px_, py_, click_); }

bool PlayerDialog::clicked(const Rect& hit) const { return click_ == 1 && hit.contains(px_, py_); }

template <class Action>
void PlayerDialog::withPressFeedback(const Text& label, int bx, int restFill, Action action) {
    const int by = y_ + kButtonsDy;
    showButtonPressed(label, bx, by);
    action();
    showButtonAtRest(label, bx, by, restFill);
    click_ = 0;
}

void PlayerDialog::helpHandler(PopupFn help, int hx, int hy, int hw, int hh, int hcolour) {
    if (!clicked(hits_.help)) return;
    withPressFeedback(kHelp, x_ + kHelpDx, kHelpButtonRest, [&] { help(hx, hy, hw, hh, hcolour); });
}

void PlayerDialog::quitHandler() {
    if (!keyIs('\x1b') && !clicked(hits_.quit)) return;
    const int bx = x_ + kQuitDx, by = y_ + kButtonsDy;
    showButtonPressed(kQuit, bx, by);
    // The corner has to be (30, 100): the yes plate is then drawn at 30 + 50 = 80 and 100 + 35 =
    // 135, inside kConfirmYesHit, which begins at 79 and 134.
    askConfirmation(g_, 30, 100, 280, 60, 12, confirm_kind::kLeave);
    drawButtonAtRest(kQuit, bx, by);
    if (g_.confirmResult == 1) g_.nextAction = next_action::kLeave;
    click_ = 0;
    // Keys typed during the question must not reach the dialog's next reading.
    platform::flushKeyboard();
}

void PlayerDialog::setupHandler(bool setupKeys) {
    const bool byKey = setupKeys && (keyIs('S') || keyIs('s'));
    if (!byKey && !clicked(hits_.setup)) return;
    withPressFeedback(kSetup, x_ + kSetupDx, kButtonRest, [&] { runSetupScreen(g_); });
    platform::sayWhereWeAre();
}

// Only tests. Drawing the button and using up the click are left to the caller, which may still
// refuse an empty field.
bool PlayerDialog::okTriggered() const { return keyIs('\r') || clicked(hits_.ok); }

void PlayerDialog::drawOkPressed() const { drawButtonPressed(kOk, x_ + kOkDx, y_ + kButtonsDy); }

void PlayerDialog::drawOkAtRest() const { drawButtonAtRest(kOk, x_ + kOkDx, y_ + kButtonsDy); }

}  // namespace vp::dialog
