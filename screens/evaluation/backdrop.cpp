/*
 * Draws the panel behind the evaluation screens and frames the page written on it. The page
 * functions work in order: opening drops pending keys and hides the pointer, the caller draws its
 * blocks, and closing adds the prompt, shows the pointer and waits.
 */
#include "screens/evaluation/backdrop.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/scenery.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

void drawEvaluationBackdrop(const GameState& g, int kind) {
    mouseHide();
    // With one player the lower block is not needed, so the panel is short and stars fill the
    // rest.
    if (g.playerCount != 2 && (kind == 2 || kind == 3)) {
        fillBox(0, 63, 639, 326, 0);
        drawStarfield(150);
        drawPanel3D(0, 63, 639, 133, 7, 1, 1);
        drawPanel3D(5, 67, 629, 125, 8, 1, 0);
    } else {
        drawPanel3D(0, 63, 639, 263, 7, 1, 1);
        drawPanel3D(5, 67, 629, 255, 8, 1, 0);
    }
    Text tile;
    if (kind == 1) tile = Text{3};
    else if (kind == 2) tile = Text{117};
    else if (kind == 3) tile = Text{71, 0};
    floodFillTile(100, 100, tile, 7);
    mouseShow();
}

void openEvaluationPage(const Text& title) {
    flushKeyboard();
    mouseHide();
    drawLabelButton(title, 17, 75, 10, 14, 5, 1);
    drawLine(15, 89, 626, 89, 7);
    drawLine(15, 90, 626, 90, 7);
}

void drawPlayerBar(const GameState& g, int player, int y) {
    const Text& name = g.playerNames[player == 1 ? 1 : 0];
    // The cast keeps the subtraction signed: a name of 61 letters gives -1, which max raises to 0.
    const int pad = std::max(0, 60 - static_cast<int>(name.size()));  // a longer name keeps its length
    drawLabelButton(" " + name + Text(static_cast<size_t>(pad), ' '), 17, y, 10, 0, player == 1 ? 10 : 12, 1);
}

void closeEvaluationPage(const Text& prompt, int x) {
    drawText8x8(prompt, x, 313, 10, 0, 7);
    mouseShow();
    waitForKeyOrClick();
}

}  // namespace vp
