// "PLOXTER.SET" as any bytes: the reader either stops with its message or
// gives nine values that the screens using them survive, and what it gives
// is written back and read again unchanged from then on.
#include "fuzz/fuzz_support.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "screens/setup/setup_screen.h"
#include "state/files.h"
#include "ui/backgrounds.h"

using namespace vp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzz::enterScratchFolder();
    fuzz::writeFile(kSettingsFile, data, size);
    GameState g = fuzz::defaultState();
    const Settings before = g.settings;
    if (auto e = loadSettings(g)) {
        VP_FUZZ_CHECK(fuzz::contains(e->message, "Eingabe nach Dateiende"));
        for (int i = 0; i < Settings::kCount; ++i) VP_FUZZ_CHECK(g.settings.line(i) == before.line(i));
        return 0;
    }
    for (int i = 0; i < Settings::kCount; ++i) {
        const Text& v = g.settings.line(i);
        VP_FUZZ_CHECK(v.find_first_of("\r\n\x1a") == Text::npos);
    }

    // Written back, the values read settle after one round.
    VP_FUZZ_CHECK(saveSettings(g));
    GameState again = fuzz::defaultState();
    VP_FUZZ_CHECK(!loadSettings(again));
    const Text once = encodeSettings(again.settings);
    VP_FUZZ_CHECK(saveSettings(again));
    GameState third = fuzz::defaultState();
    VP_FUZZ_CHECK(!loadSettings(third));
    VP_FUZZ_CHECK(encodeSettings(third.settings) == once);

    // The screens that read the settings take whatever was in the file.
    fuzz::freshMachine();
    generateTaskSheets(g);
    (void)buildBackgroundTile(g);
    drawLettering(g, "12+34", 10, 10, 0, 0, 12);
    try {
        runCalculationField(g);
    } catch (const platform::headless::ScriptExhausted&) {
    }
    // The setup's editors step on from whatever value they find.
    fuzz::freshMachine();
    namespace hl = platform::headless;
    hl::extendedKey(platform::scan::kLeft);
    hl::extendedKey(platform::scan::kRight);
    hl::extendedKey(platform::scan::kRight);
    for (int y = 90; y <= 290; y += 20)
        for (int x : {180, 300, 450}) hl::click(x, y);
    hl::key("\r");
    try {
        runSetupScreen(g);
    } catch (const platform::headless::ScriptExhausted&) {
    }
    return 0;
}
