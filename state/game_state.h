// The one program-wide record.  Every screen reads its inputs from it and
// leaves its results in it; the only other thing screens share is the
// screen kit's mouse-button latch (ui/widgets.h), so that a press one
// screen has seen is no new press for the next.
// Every number is a 16-bit signed integer, as the files and screens have it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vp {

using Text = std::string;  // code-page-437 bytes, never UTF-8

// The nine settings, in the line order of "PLOXTER.SET".
struct Settings {
    Text operationsPlayer1;  // "+-:*", "+", "-", ":", "*", "+-", "+:", "+*", "-:", "-*", ":*"
    Text melodyChoice;       // "1" or "all"
    Text melodiesOn;         // "an" or "aus"
    Text correctionOn;       // "an" or "aus"
    Text statisticsOn;       // "an" or "aus"
    Text operationsPlayer2;
    Text background;  // "0" to "30"
    Text taskMode;    // "N" result, "L1" first operand, "L2" second operand
    Text lettering;   // "1" to "4"

    static constexpr int kCount = 9;
    Text& line(int i);  // 0-based, in file order
    const Text& line(int i) const;
};

// The lines of "PLOXTER.SET" in their order: which setting each holds and
// what a fresh installation writes there.
struct SettingLine {
    Text Settings::*field;
    const char* fresh;
};
inline constexpr std::array<SettingLine, Settings::kCount> kSettingLines{{
    {&Settings::operationsPlayer1, "+-:*"},
    {&Settings::melodyChoice, "all"},
    {&Settings::melodiesOn, "an"},
    {&Settings::correctionOn, "an"},
    {&Settings::statisticsOn, "an"},
    {&Settings::operationsPlayer2, "+-"},
    {&Settings::background, "2"},
    {&Settings::taskMode, "N"},
    {&Settings::lettering, "1"},
}};

namespace detail {
constexpr bool eachSettingOnce() {
    for (size_t i = 0; i < kSettingLines.size(); ++i)
        for (size_t j = i + 1; j < kSettingLines.size(); ++j)
            if (kSettingLines[i].field == kSettingLines[j].field) return false;
    return true;
}
}  // namespace detail
// A setting added to the record without a line, or one line twice, stops here.
static_assert(sizeof(Settings) == Settings::kCount * sizeof(Text) && detail::eachSettingOnce(),
              "kSettingLines must name every setting once");

struct Task {
    std::int16_t firstOperand = 0;
    std::int16_t secondOperand = 0;
    std::int16_t result = 0;
    Text resultText;
    Text displayText;         // as the calculation field shows it
    std::int16_t answer = 0;  // what the player typed; 0 when nothing
};

using TaskSheet = std::array<Task, 4>;

struct Statistics {
    std::int16_t games = 0;
    std::int16_t won = 0;
    std::int16_t lost = 0;
    std::int16_t draws = 0;
    std::int16_t right = 0;
    std::int16_t wrong = 0;
};

// What the main loop does after the calculation field.
namespace next_action {
constexpr std::int16_t kEvaluate = 0;
constexpr std::int16_t kLeave = 1;
constexpr std::int16_t kPlayerDialogs = 2;
constexpr std::int16_t kSetup = 3;
}  // namespace next_action

constexpr int kFontBlockWords = 6400;  // 256 glyphs of 16x24, then 256 side bearings

struct GameState {
    // The players, as stored in "PLOXTER.MAX".  Player 2's values are held
    // and stored even while only one plays.
    std::int16_t playerCount = 0;
    std::array<Text, 2> playerNames;
    std::array<std::int16_t, 2> maxNumbers{};

    std::array<TaskSheet, 2> sheets;
    // Beside the sheets, for the history and cleared with them: how long
    // each task's answer box was open in all, in seconds of the clock, and
    // the text each box shows (empty: nothing; boxes 1-4 player 1's).
    std::array<std::array<double, 4>, 2> openSeconds{};
    std::array<Text, 8> shownAnswers;
    std::array<std::int16_t, 2> score{};
    std::int16_t nextAction = 0;
    std::int16_t confirmResult = 0;  // 1 yes, -1 no, 0 unanswered
    std::array<Statistics, 2> statistics;

    // So that a random choice does not repeat the last one.
    std::int16_t lastWinMelody = 0;
    std::int16_t lastWinPicture = 0;
    std::int16_t lastLoseMelody = 0;
    std::int16_t lastLosePicture = 0;

    Settings settings;
    std::vector<std::uint16_t> fontBlock;  // from "ploxter.fnt"

    // The history could not be written, and it has been said (once a run).
    bool historyTroubleSaid = false;

    // Every game of the run is to be a practice round (the desktop's
    // --practice): dealt from each child's own missed facts where it has
    // any; the page's switch asks the machine instead.
    bool practiceRounds = false;
    // By player: that child's sheet of the game on the field holds some of
    // the child's own missed facts, so it is that child's practice round.
    // Set when the tasks are dealt.
    std::array<bool, 2> practiceSheets = {};
};

// Either child's sheet on the field is a practice round: what the
// surroundings say while the field is up.
inline bool practiceRound(const GameState& g) { return g.practiceSheets[0] || g.practiceSheets[1]; }

// The players of a fresh installation, as its "PLOXTER.MAX" has them.
struct FreshPlayers {
    std::int16_t playerCount;
    std::array<const char*, 2> names;
    std::array<std::int16_t, 2> maxNumbers;
};
inline constexpr FreshPlayers kFreshPlayers{2, {"Anna", "Ben"}, {20, 20}};

// A GameState as the files of a fresh installation give it, all else as at
// start; the font block stays empty.
GameState freshState();

// Clears both scores and both players' statistics: a new pair of players.
void resetScoresAndStatistics(GameState& g);

// A computed value as an integer variable takes it: to the nearest whole
// number, halves to the even one (2.5 gives 2, 3.5 gives 4).
int roundHalfEven(double value);

// Decimal digits of a number, with "-" for a negative one, no blanks.
Text numberText(int value);
// The usual number-to-text form with its sign position: a blank before a
// non-negative number, "-" before a negative one.
Text signedNumberText(int value);
// The value a text spells as a whole number, 0 if it spells none; clamped
// to 16 bits.
std::int16_t numericValue(const Text& text);
// The same value unclamped, exact for whole numbers of up to 18 digits.
std::int64_t wideNumericValue(const Text& text);

}  // namespace vp
