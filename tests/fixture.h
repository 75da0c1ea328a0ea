// The starting points shared by tests, benchmarks and fuzz targets: a fresh
// headless machine as the game has it after start-up, and a GameState of
// a fresh installation's settings with the players the tests were written
// for.  No test framework here, so that every kind of program can use it.
#pragma once

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "state/game_state.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp::fixture {

// Graphics mode, the pointer shown, and the mouse latch of an earlier run
// forgotten.
inline void freshMachine(const platform::headless::Config& config = {}) {
    platform::headless::start(config);
    mouseButtonLatch = 0;
    queryAdapterFonts();
    platform::setGraphicsMode();
    platform::mouseReset();
    platform::mouseShow();
}

// What differs from a fresh installation: the second player is Otto, and
// the maxima are 100 and 50 (unequal, so that a test sees whose is used);
// the font block is there but blank.
inline GameState defaultState() {
    GameState g = freshState();
    g.playerNames = {"Anna", "Otto"};
    g.maxNumbers = {100, 50};
    g.fontBlock.assign(kFontBlockWords, 0);
    return g;
}

}  // namespace vp::fixture
