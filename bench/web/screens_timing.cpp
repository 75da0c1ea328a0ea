// The complete drawing of each screen, timed in one run, for a native
// build and a browser build of the same program (Google Benchmark has no
// browser build).  A screen that waits for input counts until it first
// waits; a scripted key or click then ends it outside the measurement.
// Prints "screen NAME MICROSECONDS" (the mean of the runs) per screen.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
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
#include "tests/fixture.h"
#include "ui/scenery.h"

namespace hl = platform::headless;
using vp::GameState;

namespace {

using Clock = std::chrono::steady_clock;

struct Screen {
    std::string name;
    std::function<void()> leave;  // the script that ends it once it waits
    std::function<void(GameState&)> run;
};

void click(int x, int y) { hl::click(x, y, 1, 100); }

std::vector<Screen> screens() {
    std::vector<Screen> s;
    auto none = [] {};
    auto space = [] { hl::key(" ", 100); };
    auto leaveField = [] {
        click(100, 303);  // BEENDEN
        click(100, 138);  // JA
    };
    s.push_back({"TitleFrame", none, [](GameState&) { vp::drawTitleFrame(); }});
    for (int players : {1, 2})
        s.push_back({"CalculationField/" + std::to_string(players), leaveField, [players](GameState& g) {
                         g.playerCount = static_cast<std::int16_t>(players);
                         vp::generateTaskSheets(g);
                         vp::runCalculationField(g);
                     }});
    s.push_back({"WinnerScreen", none, [](GameState& g) {
                     g.score = {3, 1};
                     vp::drawEvaluationBackdrop(g, 1);
                     vp::showWinner(g);
                 }});
    s.push_back({"LoserScreen", none, [](GameState& g) {
                     g.score = {3, 1};
                     vp::drawEvaluationBackdrop(g, 1);
                     vp::showLoser(g);
                 }});
    s.push_back({"DrawScreen", none, [](GameState& g) {
                     g.score = {2, 2};
                     vp::drawEvaluationBackdrop(g, 1);
                     vp::showDraw(g);
                 }});
    for (int n = 1; n <= 14; ++n)
        s.push_back({"WinPicture/" + std::to_string(n), none, [n](GameState& g) {
                         vp::drawEvaluationBackdrop(g, 1);
                         vp::drawWinPicture(n);
                     }});
    for (int n = 1; n <= 3; ++n)
        s.push_back({"LosePicture/" + std::to_string(n), none, [n](GameState& g) {
                         vp::drawEvaluationBackdrop(g, 1);
                         vp::drawLosePicture(n);
                     }});
    s.push_back({"BalancePicture", none, [](GameState& g) {
                     vp::drawEvaluationBackdrop(g, 1);
                     vp::drawBalancePicture();
                 }});
    // All eight tasks answered wrong: the longest correction there is.
    s.push_back({"CorrectionScreen", space, [](GameState& g) {
                     vp::generateTaskSheets(g);
                     for (auto& sheet : g.sheets)
                         for (auto& t : sheet) t.answer = static_cast<std::int16_t>(t.result + 1);
                     vp::drawEvaluationBackdrop(g, 2);
                     vp::showCorrection(g);
                 }});
    s.push_back({"StatisticsScreen", space, [](GameState& g) {
                     g.statistics[0] = {12, 7, 3, 2, 30, 18};
                     g.statistics[1] = {12, 3, 7, 2, 25, 23};
                     vp::drawEvaluationBackdrop(g, 3);
                     vp::showStatistics(g);
                 }});
    s.push_back({"SetupScreen", [] { click(470, 284); }, [](GameState& g) { vp::runSetupScreen(g); }});
    s.push_back({"PlayerCountDialog", [] { hl::key("\r", 100); },
                 [](GameState& g) {
                     vp::drawStarfield(300);
                     vp::drawStatusBar(g);
                     vp::runPlayerCountDialog(g, 100, 150, 440, 70, 7);
                 }});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 40;
    // The setup writes its file: into a folder of its own.
    char folder[] = "/tmp/vp-timing-XXXXXX";
    if (!::mkdtemp(folder) || ::chdir(folder) != 0) return 2;
    // A first pass over every screen warms up: caches, and in the browser
    // the compiler's second tier, which takes over hot code a while after
    // the first.
    for (int pass = 0; pass < 2; ++pass)
        for (const Screen& screen : screens()) {
            double total = 0;
            for (int i = -3; i < runs; ++i) {  // three to warm up
                hl::Config c;
                c.idleLimitSeconds = 60;
                vp::fixture::freshMachine(c);
                GameState g = vp::fixture::defaultState();
                screen.leave();
                const Clock::time_point start = Clock::now();
                Clock::time_point done{};
                hl::onWait([&] {
                    if (done == Clock::time_point{}) done = Clock::now();
                });
                screen.run(g);
                if (done == Clock::time_point{}) done = Clock::now();
                if (i >= 0) total += std::chrono::duration<double, std::micro>(done - start).count();
            }
            if (pass == 1) std::printf("screen %s %.1f\n", screen.name.c_str(), total / runs);
        }
    std::error_code ignored;  // a scratch folder left behind is no failure
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
