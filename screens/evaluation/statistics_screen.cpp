// The running tally of both players after each game, with a face whose
// mouth follows the balance of wins.
#include "screens/evaluation/statistics_screen.h"

#include <array>

#include "platform/platform.h"
#include "screens/evaluation/backdrop.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

enum class MouthShape { Smile, Straight, Frown };

const std::array<const char*, 6> kRowLabels = {
    "SPIELE                     :", "GEWONNEN                   :", "VERLOREN                   :",
    "UNENTSCHIEDEN              :", "RICHTIG GERECHNETE AUFGABEN:", "FALSCH  GERECHNETE AUFGABEN:",
};

void drawPlayerBlock(const GameState& g, int player, int top) {
    drawPlayerBar(g, player, top);
    const Statistics& s = g.statistics[player];
    const std::array<int, 6> values = {s.games, s.won, s.lost, s.draws, s.right, s.wrong};
    for (int row = 0; row < 6; ++row)
        drawText8x8(kRowLabels[row] + signedNumberText(values[row]), 27, top + 15 + 13 * row, 10, 0, 14);
}

// The four magenta arcs of a curved mouth: each one's centre below the
// face's and its aspect.  A smile is the lower half of its ellipses, a
// frown the upper half.
struct MouthArc {
    int dy;
    double aspect;
};
constexpr MouthArc kSmile[4] = {{7, 0.1}, {8, 0.1}, {8, 0.35}, {9, 0.35}};
constexpr MouthArc kFrown[4] = {{14, 0.1}, {15, 0.1}, {14, 0.36}, {15, 0.36}};

void drawMouth(int c, MouthShape shape) {
    if (shape == MouthShape::Straight) {
        fillBox(488, c + 8, 512, c + 12, 4);
        fillBox(490, c + 9, 510, c + 11, 0);
        return;
    }
    const bool smile = shape == MouthShape::Smile;
    for (const MouthArc& a : smile ? kSmile : kFrown)
        drawCircle(500, c + a.dy, 16, 5, smile ? 3.14 : 0, smile ? 0 : 3.14, a.aspect);
    floodFill(500, c + 11, 0, 5);
}

MouthShape compare(int mine, int theirs) {
    if (mine == theirs) return MouthShape::Straight;
    return mine > theirs ? MouthShape::Smile : MouthShape::Frown;
}

}  // namespace

void drawStatisticsFace(int c) {
    drawCircle(500, c, 30, 4);
    floodFill(500, c, 14, 4);
    drawCircle(488, c - 7, 3, 0);
    floodFill(488, c - 7, 0, 0);
    drawCircle(512, c - 7, 3, 0);
    floodFill(512, c - 7, 0, 0);
    fillBox(498, c - 5, 502, c + 5, 4);
}

void showStatistics(const GameState& g) {
    openEvaluationPage(" STATISTIK ALLER GERECHNETEN AUFGABEN ");
    const int players = g.playerCount == 2 ? 2 : 1;
    // The face sits beside its block, its centre 50 lines below the top.
    for (int p = 0; p < players; ++p) {
        drawPlayerBlock(g, p, kPlayerBlockTop[p]);
        drawStatisticsFace(kPlayerBlockTop[p] + 50);
    }
    if (players == 2) {
        const int won1 = g.statistics[0].won, won2 = g.statistics[1].won;
        drawMouth(kPlayerBlockTop[0] + 50, compare(won1, won2));
        drawMouth(kPlayerBlockTop[1] + 50, compare(won2, won1));
    } else {
        drawMouth(kPlayerBlockTop[0] + 50, compare(g.statistics[0].won, g.statistics[0].lost));
    }
    say(spoken::kStatistics, true);
    for (int p = 0; p < players; ++p) say(spoken::statisticsPlayer(g.playerNames[p], g.statistics[p]));
    say(spoken::kPressAKey);
    closeEvaluationPage("Weiter mit Taste...", 440);
}

}  // namespace vp
