// Shared by the benchmarks: a fresh headless machine on which the first
// wait for input ends the screen being measured.
#pragma once

#include "frame/game_state.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp::bench {

inline void freshMachine() {
    platform::headless::Config c;
    c.idleLimitSeconds = 0;  // a screen that waits for input is done
    platform::headless::start(c);
    mouseButtonLatch = 0;
    queryAdapterFonts();
    platform::setGraphicsMode();
    platform::mouseReset();
    platform::mouseShow();
}

inline GameState defaultState() {
    GameState g;
    g.settings = {"+-:*", "all", "an", "an", "an", "+-", "2", "N", "1"};
    g.playerCount = 2;
    g.playerNames = {"Anna", "Otto"};
    g.maxNumbers = {100, 50};
    g.fontBlock.assign(kFontBlockWords, 0);
    return g;
}

// Runs a screen until it first waits for input.
template <class F>
void untilItWaits(F&& screen) {
    try {
        screen();
    } catch (const platform::headless::ScriptExhausted&) {
    }
}

}  // namespace vp::bench
