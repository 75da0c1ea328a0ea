#include "frame/state/game_state.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vp {

Text& Settings::line(int i) {
    return const_cast<Text&>(static_cast<const Settings*>(this)->line(i));
}

const Text& Settings::line(int i) const {
    switch (i) {
    case 0: return operationsPlayer1;
    case 1: return melodyChoice;
    case 2: return melodiesOn;
    case 3: return correctionOn;
    case 4: return statisticsOn;
    case 5: return operationsPlayer2;
    case 6: return background;
    case 7: return taskMode;
    default: return lettering;
    }
}

void resetScoresAndStatistics(GameState& g) {
    g.score = {};
    g.statistics = {};
}

Text numberText(int value) { return std::to_string(value); }

Text signedNumberText(int value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

std::int16_t numericValue(const Text& text) {
    // Leading blanks skipped, then a number in the usual notation; anything
    // that is no number counts as 0.  Far-out values stop at the 16-bit
    // limits instead of wrapping round.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    Text digits;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    bool any = false;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
        any = any || text[i] != '.';
        digits += text[i++];
        if (digits.size() > 40) break;
    }
    if (!any) return 0;
    double v = std::strtod(digits.c_str(), nullptr);
    v = std::nearbyint(v);  // halves to even, as integer variables take them
    if (!(v >= -32768)) return -32768;
    if (v > 32767) return 32767;
    return static_cast<std::int16_t>(v);
}

}  // namespace vp
