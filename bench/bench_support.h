// Shared by the benchmarks: a fresh headless machine on which the first
// wait for input ends the screen being measured.
#pragma once

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "state/game_state.h"
#include "tests/fixture.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp::bench {

inline void freshMachine() {
    platform::headless::Config c;
    c.idleLimitSeconds = 0;  // a screen that waits for input is done
    fixture::freshMachine(c);
}

using fixture::defaultState;

// Runs a screen until it first waits for input.
template <class F>
void untilItWaits(F&& screen) {
    try {
        screen();
    } catch (const platform::headless::ScriptExhausted&) {
    }
}

}  // namespace vp::bench
