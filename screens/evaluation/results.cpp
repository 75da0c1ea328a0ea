// Scoring of a finished game and the screens that announce its outcome.
// The screens only draw and count; the melody or pause after each of them
// and the choice of screens belong to the main loop.
#include "screens/evaluation/results.h"

#include "platform/platform.h"
#include "screens/evaluation/pictures.h"
#include "screens/game/task_generator.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

// The player who has `role` by the outcome rule.  With one player both
// roles fall to player 1; with two the main loop only asks when the scores
// differ.
int playerWith(const GameState& g, Outcome role) { return g.playerCount == 2 && outcomeOf(g, 0) != role ? 1 : 0; }

int roleColour(int player) { return player == 0 ? 12 : 10; }

int scoreSheet(const GameState& g, const TaskSheet& sheet) {
    int score = 0;
    for (const Task& t : sheet)
        if (answeredRight(g, t)) ++score;
    return score;
}

}  // namespace

bool answeredRight(const GameState& g, const Task& t) {
    std::int16_t expected = 0;
    return expectedAnswer(g, t, expected) && t.answer == expected;
}

std::int16_t pickOtherThan(int count, std::int16_t last) {
    std::int16_t n = 0;
    do {
        n = static_cast<std::int16_t>(static_cast<int>(platform::random() * count) + 1);
    } while (n == last);
    return n;
}

void computeScores(GameState& g) {
    const int players = g.playerCount == 2 ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        const int score = scoreSheet(g, g.sheets[p]);
        g.score[p] = static_cast<std::int16_t>(score);
        g.statistics[p].wrong = static_cast<std::int16_t>(g.statistics[p].wrong + 4 - score);
        g.statistics[p].right = static_cast<std::int16_t>(g.statistics[p].right + score);
    }
}

Outcome outcomeOf(const GameState& g, int player) {
    if (g.playerCount != 2) return g.score[0] == 4 ? Outcome::Won : Outcome::Lost;
    const int mine = g.score[player], theirs = g.score[1 - player];
    return mine > theirs ? Outcome::Won : mine < theirs ? Outcome::Lost : Outcome::Draw;
}

void drawAnnouncement(const Text& text, int roleColour) { drawEmbossedText(text, 20, 73, roleColour); }

namespace {

// The winner's or the loser's screen: the role's counter, the announcement
// and the picture chosen for it.
void announceRole(GameState& g, int player, std::int16_t Statistics::*counter, const char* outcome, int picture,
                  void (*drawPicture)(int), std::string (*said)(const Text&)) {
    mouseHide();
    ++(g.statistics[player].*counter);
    drawAnnouncement(g.playerNames[player] + outcome, roleColour(player));
    drawPicture(picture);
    mouseShow();
    say(said(g.playerNames[player]), true);
}

}  // namespace

void showWinner(GameState& g) {
    g.lastWinPicture = pickOtherThan(14, g.lastWinPicture);
    announceRole(g, playerWith(g, Outcome::Won), &Statistics::won, " hat gewonnen", g.lastWinPicture, drawWinPicture,
                 spoken::won);
}

void showLoser(GameState& g) {
    g.lastLosePicture = pickOtherThan(3, g.lastLosePicture);
    announceRole(g, playerWith(g, Outcome::Lost), &Statistics::lost, " hat verloren", g.lastLosePicture,
                 drawLosePicture, spoken::lost);
}

void showDraw(GameState& g) {
    mouseHide();
    ++g.statistics[0].draws;
    ++g.statistics[1].draws;
    drawAnnouncement("Das ist ein Unentschieden", 14);
    drawBalancePicture();
    mouseShow();
    say(spoken::kDraw, true);
}

}  // namespace vp
