// What the three player dialogs share: the frame with its title, the four
// buttons along the bottom, one key and one pointer reading per pass, and
// the handlers of "?", " BEENDEN ", " SETUP " and " OK ".  Each dialog
// adds its own elements and decides the order of its handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "state/game_state.h"
#include "ui/widgets.h"

namespace vp::dialog {

// The fixed hit rectangles of the bottom buttons.
struct ButtonHits {
    Rect help, quit, setup, ok;
};

using PopupFn = void (*)(int, int, int, int, int);

class PlayerDialog {
public:
    PlayerDialog(GameState& g, int x, int y, int w, int h, int colour, const ButtonHits& hits);

    // Frame and title; the caller then draws its own elements and calls
    // drawButtons().  The pointer must be hidden.
    void drawFrame(const Text& title) const;
    void drawButtons() const;
    // The bottom buttons as places, left to right.
    std::vector<platform::Place> places() const;

    // The readings of one pass.
    void readKey();
    void pollMouse();
    bool keyIs(char c) const { return key_.size() == 1 && key_[0] == c; }
    const Text& key() const { return key_; }
    // A new left press whose pointer, in this pass, lies inside the rectangle.
    bool clicked(const Rect& hit) const;
    void forgetClick() { click_ = 0; }

    // The common handlers; each tests its own trigger and acts on it.
    void helpHandler(PopupFn help, int hx, int hy, int hw, int hh, int hcolour);
    void quitHandler();
    // The keys "S" and "s" count only where setupKeys is set.
    void setupHandler(bool setupKeys);
    // " OK " clicked or Enter; the dialog's acceptance rule follows.
    bool okTriggered() const;
    void drawOkPressed() const;
    void drawOkAtRest() const;

    bool leaveConfirmed() const { return g_.nextAction == next_action::kLeave; }

    int x() const { return x_; }
    int y() const { return y_; }

private:
    // Pressed look, the action, the look at rest again, the click used up.
    template <class Action>
    void withPressFeedback(const Text& label, int bx, int restFill, Action action);

    GameState& g_;
    int x_, y_, w_, h_, colour_;
    ButtonHits hits_;
    Text key_;
    std::int16_t px_ = 0, py_ = 0, click_ = 0;
};

}  // namespace vp::dialog
