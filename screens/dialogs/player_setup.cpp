#include "screens/dialogs/player_setup.h"

#include "screens/dialogs/player_dialogs.h"
#include "state/files.h"
#include "ui/hint_box.h"
#include "ui/scenery.h"

namespace vp {

void runPlayerSetup(GameState& g) {
    // Each dialog sits 15 pixels up and left of the one before; with one
    // player the second player's places stay empty.
    g.confirmResult = 0;
    // After each dialog the status bar shows what was chosen; a confirmed
    // leave ends the run there.
    auto left = [&] {
        drawStatusBar(g);
        return g.confirmResult == 1;
    };
    runPlayerCountDialog(g, 100, 150, 440, 70, 7);
    if (left()) return;
    runNameEntry(g, 85, 135, 440, 70, 7, g.playerNames[0], 1);
    if (left()) return;
    if (g.playerCount == 2) {
        runNameEntry(g, 70, 120, 440, 70, 7, g.playerNames[1], 2);
        if (left()) return;
    }
    runMaxNumberEntry(g, 55, 105, 440, 70, 7, g.maxNumbers[0], 1);
    if (left()) return;
    if (g.playerCount == 2) {
        runMaxNumberEntry(g, 40, 90, 440, 70, 7, g.maxNumbers[1], 2);
        if (left()) return;
    }
    // Written after every complete run, changed or not; the game goes on
    // with the players in memory if the file cannot be written.
    if (!savePlayerSetup(g)) showNotSavedNotice(kPlayersFile);
}

}  // namespace vp
