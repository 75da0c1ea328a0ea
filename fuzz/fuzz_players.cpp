// "PLOXTER.MAX" as any bytes: the reader either stops with its message or
// gives five values that the screens using them survive, and numbers come
// back from a round trip unchanged.
#include "fuzz/fuzz_support.h"
#include "screens/dialogs/player_setup.h"
#include "screens/evaluation/backdrop.h"
#include "screens/evaluation/results.h"
#include "screens/evaluation/statistics_screen.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "state/files.h"
#include "ui/scenery.h"

using namespace vp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzz::enterScratchFolder();
    fuzz::writeFile(kPlayersFile, data, size);
    GameState g = fuzz::defaultState();
    if (auto e = loadPlayerSetup(g)) {
        VP_FUZZ_CHECK(fuzz::contains(e->message, "Eingabe nach Dateiende"));
        VP_FUZZ_CHECK(g.playerNames[0] == "Anna" && g.maxNumbers[0] == 100 && g.playerCount == 2);
        return 0;
    }
    VP_FUZZ_CHECK(savePlayerSetup(g));
    GameState again = fuzz::defaultState();
    VP_FUZZ_CHECK(!loadPlayerSetup(again));
    VP_FUZZ_CHECK(again.maxNumbers == g.maxNumbers && again.playerCount == g.playerCount);

    fuzz::freshMachine();
    generateTaskSheets(g);
    drawStatusBar(g);
    try {
        runCalculationField(g);
    } catch (const platform::headless::ScriptExhausted&) {
    }
    fuzz::freshMachine();
    try {
        drawEvaluationBackdrop(g, 3);
        showStatistics(g);
    } catch (const platform::headless::ScriptExhausted&) {
    }
    // The dialogs start from whatever was read: accept, edit, accept.
    fuzz::freshMachine();
    namespace hl = platform::headless;
    for (const char* k : {"\r", "\b", "Z", "\r", "\b", "z", "\r", "\b", "7", "\r", "\b", "9", "\r", "\r"}) hl::key(k);
    try {
        runPlayerSetup(g);
    } catch (const platform::headless::ScriptExhausted&) {
    }
    return 0;
}
