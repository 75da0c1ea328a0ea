#include "state/game_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vp {

Text& Settings::line(int i) { return const_cast<Text&>(static_cast<const Settings*>(this)->line(i)); }

const Text& Settings::line(int i) const { return this->*kSettingLines.at(static_cast<size_t>(i)).field; }

GameState freshState() {
    GameState g;
    for (const SettingLine& l : kSettingLines) g.settings.*l.field = l.fresh;
    g.playerCount = kFreshPlayers.playerCount;
    g.playerNames = {kFreshPlayers.names[0], kFreshPlayers.names[1]};
    g.maxNumbers = kFreshPlayers.maxNumbers;
    return g;
}

void resetScoresAndStatistics(GameState& g) {
    g.score = {};
    g.statistics = {};
}

int roundHalfEven(double value) {
    // The default rounding of the floating-point unit is to nearest, ties
    // to even.
    return static_cast<int>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

Text numberText(int value) { return std::to_string(value); }

Text signedNumberText(int value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

std::int64_t wideNumericValue(const Text& text) {
    // Leading blanks skipped, then a number in the usual notation; anything
    // that is no number counts as 0.  Whole numbers are read digit by digit,
    // so every one of up to 18 digits is exact; longer ones stop there.
    constexpr std::int64_t kLimit = 1000000000000000000;  // 10^18
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t first = i;
    std::int64_t whole = 0;
    bool fraction = false;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            fraction = true;
            break;
        }
        whole = whole > kLimit / 10 ? kLimit : std::min(kLimit, whole * 10 + (text[i] - '0'));
    }
    if (fraction) {
        size_t end = first;
        while (end < text.size() && end - first < 40 && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
            ++end;
        const Text digits = text.substr(first, end - first);
        whole = roundHalfEven(std::strtod(digits.c_str(), nullptr));
    }
    return negative ? -whole : whole;
}

std::int16_t numericValue(const Text& text) {
    // Far-out values stop at the 16-bit limits instead of wrapping round.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(wideNumericValue(text), INT16_MIN, INT16_MAX));
}

}  // namespace vp
