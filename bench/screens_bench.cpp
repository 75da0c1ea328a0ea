// The complete drawing of each screen, from a fresh machine to the moment
// the screen first waits for input, to hold against the 16.7 ms of one
// frame at 60 Hz.  BM_FreshMachine is the set-up alone, included in each.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/correction.h"
#include "screens/evaluation/pictures.h"
#include "screens/evaluation/results.h"
#include "screens/evaluation/statistics_screen.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "screens/setup/setup_screen.h"
#include "screens/title/title.h"
#include "ui/scenery.h"

namespace {

using vp::GameState;
using vp::bench::freshMachine;
using vp::bench::untilItWaits;

// Every pass of the loops below builds a new machine inside the timed region, so this figure is
// part of each of their results. Subtract it from another benchmark's time to get the drawing
// alone.
void BM_FreshMachine(benchmark::State& state) {
    for (auto _ : state) freshMachine();
}
BENCHMARK(BM_FreshMachine)->Unit(benchmark::kMicrosecond);

void BM_TitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        freshMachine();
        // Called without untilItWaits, so the call has to return by itself: a wait for input here
        // would throw ScriptExhausted with nothing to catch it.
        vp::drawTitleFrame();
    }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_CalculationField(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    // The argument is the player count, 1 or 2 from the registration below, and each gets its own
    // result line. It is set before the loop, so the generator and the field both see it.
    g.playerCount = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        freshMachine();
        // Sheets are generated anew in each pass and within the time, unlike in the correction
        // benchmark, which makes them once beforehand.
        vp::generateTaskSheets(g);
        // The field runs until it first asks for input; the exception thrown there unwinds out of
        // it and ends the pass.
        untilItWaits([&] { vp::runCalculationField(g); });
    }
}
BENCHMARK(BM_CalculationField)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Each result screen as the game shows it: backdrop, announcement and a
// picture chosen at random.
void BM_WinnerScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    // An unequal score, 3 to 1, gives the screen a winner to announce; the loser benchmark uses
    // the same one.
    g.score = {3, 1};
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::showWinner(g);
    }
}
BENCHMARK(BM_WinnerScreen)->Unit(benchmark::kMicrosecond);

void BM_LoserScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    g.score = {3, 1};
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::showLoser(g);
    }
}
BENCHMARK(BM_LoserScreen)->Unit(benchmark::kMicrosecond);

void BM_DrawScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    // Equal scores, as a draw needs.
    g.score = {2, 2};
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::showDraw(g);
    }
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMicrosecond);

// Every picture on its backdrop, so that the slowest one shows.
void BM_WinPicture(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::drawWinPicture(static_cast<int>(state.range(0)));
    }
}
// Registers one benchmark per picture number, 1 to 14 inclusive, so a slow picture is not hidden
// in an average.
BENCHMARK(BM_WinPicture)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);

void BM_LosePicture(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::drawLosePicture(static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_LosePicture)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

void BM_BalancePicture(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 1);
        vp::drawBalancePicture();
    }
}
BENCHMARK(BM_BalancePicture)->Unit(benchmark::kMicrosecond);

// All eight tasks answered wrong: the longest correction there is.
void BM_CorrectionScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    // The generator runs before the loop here, so it needs a machine of its own first. Sheets and
    // answers then stay outside the time.
    vp::bench::freshMachine();
    vp::generateTaskSheets(g);
    for (auto& sheet : g.sheets)
        for (auto& t : sheet) t.answer = static_cast<std::int16_t>(t.result + 1);
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 2);
        untilItWaits([&] { vp::showCorrection(g); });
    }
}
BENCHMARK(BM_CorrectionScreen)->Unit(benchmark::kMicrosecond);

void BM_StatisticsScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    // The rows are kept consistent with each other: 7 + 3 + 2 = 12 in the first, the second swaps
    // the 7 and the 3, and the last two numbers add up to 48 in both.
    g.statistics[0] = {12, 7, 3, 2, 30, 18};
    g.statistics[1] = {12, 3, 7, 2, 25, 23};
    for (auto _ : state) {
        freshMachine();
        vp::drawEvaluationBackdrop(g, 3);
        untilItWaits([&] { vp::showStatistics(g); });
    }
}
BENCHMARK(BM_StatisticsScreen)->Unit(benchmark::kMicrosecond);

// The setup opens over the field; only its own drawing is measured.
void BM_SetupScreen(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    for (auto _ : state) {
        freshMachine();
        // The same g serves all passes, so anything the screen changes in it before its first wait
        // carries over to the next.
        untilItWaits([&] { vp::runSetupScreen(g); });
    }
}
BENCHMARK(BM_SetupScreen)->Unit(benchmark::kMicrosecond);

void BM_PlayerCountDialog(benchmark::State& state) {
    GameState g = vp::bench::defaultState();
    for (auto _ : state) {
        freshMachine();
        // Starfield and status bar are drawn within the time, so the result covers the whole
        // picture and not the dialog alone.
        vp::drawStarfield(300);
        vp::drawStatusBar(g);
        // At x = 100 and 440 wide, the box leaves 100 pixels on either side of the 640-pixel
        // screen.
        untilItWaits([&] { vp::runPlayerCountDialog(g, 100, 150, 440, 70, 7); });
    }
}
BENCHMARK(BM_PlayerCountDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
