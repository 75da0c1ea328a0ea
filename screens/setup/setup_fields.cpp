#include "screens/setup/setup_fields.h"

#include <span>
#include <tuple>

#include "platform/platform.h"
#include "ui/backgrounds.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

using namespace platform;

namespace {

struct SetupOption {
    const char* text;   // on the button
    const char* value;  // what a click stores
    int x, y;           // text position handed to drawButton
    Rect hit;
};

// Which of a field's buttons is drawn chosen.
enum class ChosenRule {
    // The one whose value equals the setting, drawn again over the row of
    // not-chosen buttons; none if the setting holds no listed value.
    Exact,
    // Two buttons: the first if the setting equals its value, else the
    // second.
    FirstElseSecond,
    // The one whose value equals the setting; a setting that holds none of
    // the values leaves the whole field undrawn.
    ExactOrNothing,
};

struct SetupField {
    int k;
    Text Settings::*setting;
    ChosenRule rule;
    std::span<const SetupOption> options;
};

// The preview line: a club, then the four signs and a digit.
const char* const kPreviewText =
    "\x05"
    "+-:*1";

// Player 2's hit rectangles do not sit at a fixed offset from player 1's;
// they are kept as they were measured on the plates.
constexpr SetupOption kOperationsPlayer1[] = {
    {" + - : * ", "+-:*", 260, 90, {260, 89, 352, 98}}, {"+", "+", 260, 110, {260, 109, 272, 118}},
    {"-", "-", 286, 110, {286, 109, 298, 118}},         {":", ":", 313, 110, {313, 109, 325, 118}},
    {"*", "*", 340, 110, {340, 109, 352, 118}},         {"+-", "+-", 260, 130, {260, 129, 282, 138}},
    {"+:", "+:", 295, 130, {295, 129, 317, 138}},       {"+*", "+*", 330, 130, {330, 129, 352, 138}},
    {"-:", "-:", 260, 150, {260, 149, 282, 158}},       {"-*", "-*", 295, 150, {295, 149, 317, 158}},
    {":*", ":*", 330, 150, {330, 149, 352, 158}},
};

constexpr SetupOption kOperationsPlayer2[] = {
    {" + - : * ", "+-:*", 415, 90, {416, 89, 507, 98}}, {"+", "+", 415, 110, {416, 109, 427, 118}},
    {"-", "-", 441, 110, {441, 109, 453, 118}},         {":", ":", 468, 110, {469, 109, 480, 118}},
    {"*", "*", 495, 110, {495, 109, 507, 118}},         {"+-", "+-", 415, 130, {416, 129, 437, 138}},
    {"+:", "+:", 450, 130, {451, 129, 472, 138}},       {"+*", "+*", 485, 130, {485, 129, 507, 138}},
    {"-:", "-:", 415, 150, {416, 149, 437, 158}},       {"-*", "-*", 450, 150, {451, 149, 472, 158}},
    {":*", ":*", 485, 150, {485, 149, 507, 158}},
};

constexpr SetupOption kMelodyChoice[] = {
    {"1 ", "1", 260, 195, {260, 194, 282, 203}},
    {"ALLE", "all", 295, 195, {295, 194, 338, 203}},
};

constexpr SetupOption kMelodiesOn[] = {
    {"AN", "an", 260, 215, {260, 214, 282, 223}},
    {"AUS", "aus", 295, 215, {295, 214, 327, 223}},
};

constexpr SetupOption kCorrectionOn[] = {
    {"AN", "an", 260, 235, {260, 234, 282, 243}},
    {"AUS", "aus", 295, 235, {295, 234, 327, 243}},
};

constexpr SetupOption kStatisticsOn[] = {
    {"AN", "an", 260, 255, {260, 254, 282, 263}},
    {"AUS", "aus", 295, 255, {295, 254, 327, 263}},
};

// The button texts picture the gap the player fills.
constexpr SetupOption kTaskMode[] = {
    {"_+", "L1", 260, 275, {260, 274, 282, 283}},
    {"+_", "L2", 295, 275, {296, 274, 318, 283}},
    {"=_", "N", 330, 275, {330, 274, 352, 283}},
};

const SetupField kFields[] = {
    {1, &Settings::operationsPlayer1, ChosenRule::Exact, kOperationsPlayer1},
    {2, &Settings::melodyChoice, ChosenRule::FirstElseSecond, kMelodyChoice},
    {3, &Settings::melodiesOn, ChosenRule::FirstElseSecond, kMelodiesOn},
    {4, &Settings::correctionOn, ChosenRule::FirstElseSecond, kCorrectionOn},
    {5, &Settings::statisticsOn, ChosenRule::FirstElseSecond, kStatisticsOn},
    {6, &Settings::operationsPlayer2, ChosenRule::Exact, kOperationsPlayer2},
    {8, &Settings::taskMode, ChosenRule::ExactOrNothing, kTaskMode},
};

constexpr int kRestFill = 5;  // magenta, raised

void drawOption(const SetupOption& o, bool chosen) {
    if (chosen) drawButtonPressed(o.text, o.x, o.y);
    else drawButtonAtRest(o.text, o.x, o.y, kRestFill);
}

Text withoutBlanks(const Text& t) {
    const auto first = t.find_first_not_of(' ');
    if (first == Text::npos) return {};
    return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

void drawArrows(int y) {
    const Text left(1, '\x11'), right(1, '\x10');
    drawText8x8(left, 416, y + 2, 10, 0, 8);
    drawText8x8(left, 414, y, 10, 0, 15);
    drawText8x8(left, 415, y + 1, 10, 0, 3);
    drawText8x8(right, 506, y + 2, 10, 0, 8);
    drawText8x8(right, 504, y, 10, 0, 15);
    drawText8x8(right, 505, y + 1, 10, 0, 3);
}

void drawPreviewText(const GameState& g) { drawLettering(g, kPreviewText, 433, 211, 10, 0, 15); }

void drawPreviewBox(const GameState& g) {
    drawBox(393, 205, 526, 230, 15);
    fillBackground(g, 433, 220, 15);
}

// A selector's number stands at 450, where five characters end before the
// right arrow.  A longer one, which only a hand-edited file holds, starts
// right of the left arrow instead and shows its first seven characters, so
// that it never runs over the arrows.
constexpr size_t kFittingNumber = 5;
constexpr size_t kLongestShown = 7;

bool longNumber(const Text& t) { return t.size() > kFittingNumber; }

void drawSelectorNumber(const Text& t, int y) {
    if (longNumber(t)) drawText8x8(t.substr(0, kLongestShown), 426, y, 10, 0, 15);
    else drawText8x8(t, 450, y, 10, 0, 15);
}

// The space between the arrows, where a long number was drawn.
void clearBetweenArrows(int y) { fillBox(424, y - 1, 503, y + 9, 7); }

void drawBackgroundNumber(const Text& t) { drawSelectorNumber(t, 191); }
void drawLetteringNumber(const Text& t) { drawSelectorNumber(t, 257); }

// The field with option buttons numbered k (1-6 or 8); null for any other.
const SetupField* setupField(int k) {
    for (const SetupField& f : kFields)
        if (f.k == k) return &f;
    return nullptr;
}

void chooseSetupOption(GameState& g, const SetupField& field, const SetupOption& option) {
    g.settings.*(field.setting) = option.value;
    drawSetupField(g, field.k);
}

// Whether option i shows as chosen: what is drawn and what is said of it.
bool shownChosen(const SetupField& f, const Text& value, size_t i) {
    if (f.rule == ChosenRule::FirstElseSecond) return (value == f.options[0].value) == (i == 0);
    return value == f.options[i].value;
}

}  // namespace

void drawSetupField(const GameState& g, int k) {
    const SetupField* f = setupField(k);
    if (!f) return;
    const Text& value = g.settings.*(f->setting);
    mouseHide();
    switch (f->rule) {
    case ChosenRule::Exact:
        for (const SetupOption& o : f->options) drawOption(o, false);
        for (size_t i = 0; i < f->options.size(); ++i)
            if (shownChosen(*f, value, i)) drawOption(f->options[i], true);
        break;
    case ChosenRule::FirstElseSecond:
        for (size_t i = 0; i < 2; ++i) drawOption(f->options[i], shownChosen(*f, value, i));
        break;
    case ChosenRule::ExactOrNothing: {
        bool known = false;
        for (size_t i = 0; i < f->options.size(); ++i) known = known || shownChosen(*f, value, i);
        if (known)
            for (size_t i = 0; i < f->options.size(); ++i) drawOption(f->options[i], shownChosen(*f, value, i));
        break;
    }
    }
    mouseShow();
}

void drawSetupSelectors(const GameState& g) {
    mouseHide();
    drawPanel3D(393, 187, 133, 14, 7, 0, 0);
    drawArrows(190);
    drawBackgroundNumber(withoutBlanks(g.settings.background));
    drawPreviewBox(g);
    drawPanel3D(393, 253, 133, 14, 7, 0, 0);
    drawArrows(256);
    drawPreviewText(g);
    drawLetteringNumber(withoutBlanks(g.settings.lettering));
    mouseShow();
}

int runSetupOptionClicks(GameState& g, int x, int y) {
    int acted = 0;
    auto choose = [&](const SetupField& f, const SetupOption& o) {
        chooseSetupOption(g, f, o);
        acted = f.k;
    };
    const SetupField& p1 = *setupField(1);
    const SetupField& p2 = *setupField(6);
    // Both operation tables list their buttons row by row in the same order.
    for (size_t i = 0; i < p1.options.size();) {
        size_t end = i;
        while (end < p1.options.size() && p1.options[end].y == p1.options[i].y) ++end;
        for (const SetupField* f : {&p1, &p2})
            for (size_t j = i; j < end; ++j)
                if (f->options[j].hit.contains(x, y)) choose(*f, f->options[j]);
        i = end;
    }
    for (int k : {2, 3, 4, 5, 8}) {
        const SetupField& f = *setupField(k);
        for (const SetupOption& o : f.options)
            if (o.hit.contains(x, y)) choose(f, o);
    }
    return acted;
}

std::vector<platform::Place> setupPlaces(const GameState& g) {
    std::vector<platform::Place> places;
    for (int k : {1, 6, 2, 3, 4, 5, 8}) {
        const SetupField& f = *setupField(k);
        const Text& value = g.settings.*(f.setting);
        for (size_t i = 0; i < f.options.size(); ++i) {
            places.push_back(
                placeOf(f.options[i].hit, spoken::setupOption(k, f.options[i].value, shownChosen(f, value, i))));
        }
    }
    for (const auto& [k, down, up] :
         {std::tuple{7, kBackgroundDown, kBackgroundUp}, std::tuple{9, kLetteringDown, kLetteringUp}}) {
        places.push_back(placeOf(down, spoken::setupArrow(k, false)));
        places.push_back(placeOf(up, spoken::setupArrow(k, true)));
    }
    return places;
}

void stepBackground(GameState& g, int step) {
    // Worked wider than 16 bits: a far-out value from a damaged file moves
    // on by exactly one in either direction instead of sticking at the
    // limit or overflowing.
    std::int64_t v = wideNumericValue(g.settings.background) + step;
    if (step < 0 && v == -1) v = 30;
    if (step > 0 && v == 31) v = 0;
    g.settings.background = std::to_string(v);
    mouseHide();
    // All the space between the arrows: a number of three characters or
    // more (from a hand-edited file) reaches past the two digits' place.
    clearBetweenArrows(191);
    drawBackgroundNumber(g.settings.background);
    fillBox(393, 205, 526, 230, 7);
    drawPreviewBox(g);
    drawPreviewText(g);
    mouseShow();
}

void stepLettering(GameState& g, int step) {
    int v = numericValue(g.settings.lettering) + step;
    if (step < 0 && v == 0) v = 4;
    if (step > 0 && v == 5) v = 1;
    g.settings.lettering = numberText(v);
    mouseHide();
    fillBox(425, 255, 500, 266, 7);  // every place a number is drawn
    drawLetteringNumber(g.settings.lettering);
    // Every style paints the same three copies at the same offsets, so the
    // new lettering covers exactly the pixels of the old one.
    drawPreviewText(g);
    mouseShow();
}

}  // namespace vp
