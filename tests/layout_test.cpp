// The places the end-to-end runs aim at (e2e/layout.txt, worked out by hand
// from the numbers as written) against the game's own tables, so that the
// runs and the game cannot drift apart unnoticed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "screens/dialogs/confirmation.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/game/calculation_field.h"
#include "screens/setup/setup_fields.h"
#include "screens/setup/setup_screen.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using Layout = std::map<std::string, std::vector<int>>;

Layout readLayout() {
    Layout table;
    std::ifstream in(std::string(VP_SOURCE_DIR) + "/e2e/layout.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string name;
        if (!(words >> name)) continue;
        int v = 0;
        while (words >> v) table[name].push_back(v);
    }
    return table;
}

const Layout& layout() {
    static const Layout table = readLayout();
    return table;
}

// The first four numbers of an entry as a rectangle, the first two as a
// point.
std::vector<int> numbers(const std::string& name, size_t from, size_t count) {
    const auto it = layout().find(name);
    if (it == layout().end() || it->second.size() < from + count) {
        ADD_FAILURE() << name << " is missing from e2e/layout.txt or too short";
        return std::vector<int>(count, -1);
    }
    return {it->second.begin() + static_cast<std::ptrdiff_t>(from),
            it->second.begin() + static_cast<std::ptrdiff_t>(from + count)};
}
std::vector<int> rect(const std::string& name) { return numbers(name, 0, 4); }
std::vector<int> of(const Rect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

TEST(Layout, TheFieldsAnswerBoxesAndLamps) {
    for (int box = 1; box <= 8; ++box) {
        const std::string at = std::to_string((box - 1) / 4 + 1) + "." + std::to_string((box - 1) % 4 + 1);
        const AnswerBoxPlaces p = answerBoxPlaces(box);
        EXPECT_EQ(of(p.panel), rect("field.box." + at)) << at;
        EXPECT_EQ((std::vector<int>{p.answerX, p.answerY}), numbers("field.answer." + at, 0, 2)) << at;
        EXPECT_EQ((std::vector<int>{p.lampX, p.lampY}), numbers("field.lamp." + at, 0, 2)) << at;
        EXPECT_EQ(of(p.lampHit), rect("field.lamp-hit." + at)) << at;
    }
}

TEST(Layout, TheFieldsButtons) {
    const std::pair<const char*, FieldButton> buttons[] = {
        {"help", field_button::kHelp},       {"leave", field_button::kLeave},  {"setup", field_button::kSetup},
        {"players", field_button::kPlayers}, {"all-ok", field_button::kAllOk}, {"about", field_button::kAbout},
    };
    for (const auto& [name, b] : buttons) {
        const std::string key = std::string("field.button.") + name;
        EXPECT_EQ(of(b.hit), rect(key)) << name;
        EXPECT_EQ((std::vector<int>{b.x, 300, b.restFill}), numbers(key, 4, 3)) << name;
    }
}

TEST(Layout, TheDialogsHitRectangles) {
    EXPECT_EQ(of(kConfirmYesHit), rect("confirm.yes"));
    EXPECT_EQ(of(kConfirmNoHit), rect("confirm.no"));
    EXPECT_EQ(of(kPlayerCountOneHit), rect("count.one"));
    EXPECT_EQ(of(kPlayerCountTwoHit), rect("count.two"));
    EXPECT_EQ(of(kSetupOkHit), rect("setup.ok"));
    EXPECT_EQ(of(kBackgroundDown), rect("setup.background.down"));
    EXPECT_EQ(of(kBackgroundUp), rect("setup.background.up"));
}

// The melody choice's buttons, by what a click does: each corner of the
// layout's rectangle sets the value, a pixel outside it does not.
TEST(Layout, TheSetupsMelodyChoice) {
    for (const auto& [name, value] : {std::pair{"setup.melody.one", "1"}, std::pair{"setup.melody.all", "all"}}) {
        const std::vector<int> r = rect(name);
        const std::pair<int, int> corners[] = {{r[0], r[1]}, {r[2], r[1]}, {r[0], r[3]}, {r[2], r[3]}};
        const std::pair<int, int> outside[] = {{r[0] - 1, r[1]}, {r[2] + 1, r[3]}, {r[0], r[1] - 1}, {r[2], r[3] + 1}};
        for (const auto& [x, y] : corners) {
            freshMachine();
            GameState g = defaultState();
            g.settings.melodyChoice = "x";
            runSetupOptionClicks(g, x, y);
            EXPECT_EQ(g.settings.melodyChoice, value) << name << " at " << x << "," << y;
        }
        for (const auto& [x, y] : outside) {
            freshMachine();
            GameState g = defaultState();
            g.settings.melodyChoice = "x";
            runSetupOptionClicks(g, x, y);
            EXPECT_EQ(g.settings.melodyChoice, "x") << name << " at " << x << "," << y;
        }
    }
}

// The entry fields are placed relative to their dialogs: drawn where the
// player-setup sequence opens each, their sunken panels (dark top and left
// edges, white bottom and right ones) lie as the layout says.
TEST(Layout, TheEntryFields) {
    struct Case {
        const char* name;
        int x, y;
        bool isName;
        int player;
    };
    for (const Case& c : {Case{"name.1", 85, 135, true, 1}, Case{"name.2", 70, 120, true, 2},
                          Case{"max.1", 55, 105, false, 1}, Case{"max.2", 40, 90, false, 2}}) {
        freshMachine();
        GameState g = defaultState();
        if (c.isName)
            EXPECT_THROW(runNameEntry(g, c.x, c.y, 440, 70, 7, g.playerNames[c.player - 1], c.player),
                         platform::headless::ScriptExhausted);
        else
            EXPECT_THROW(runMaxNumberEntry(g, c.x, c.y, 440, 70, 7, g.maxNumbers[c.player - 1], c.player),
                         platform::headless::ScriptExhausted);
        const std::vector<int> r = rect(c.name);
        EXPECT_EQ(px(r[0], r[1]), 8) << c.name;
        EXPECT_EQ(px(r[0], r[3] - 1), 8) << c.name;
        EXPECT_EQ(px(r[2] - 1, r[1]), 8) << c.name;
        EXPECT_EQ(px(r[2], r[3]), 15) << c.name;
        EXPECT_EQ(px(r[0] + 1, r[3]), 15) << c.name;
        EXPECT_EQ(px(r[2], r[1] + 1), 15) << c.name;
        EXPECT_EQ(px(r[0] - 1, r[1] + 1), 7) << c.name;  // the dialog's grey just outside
        EXPECT_EQ(px(r[2] + 1, r[1] + 1), 7) << c.name;
    }
}

}  // namespace
}  // namespace vp::test
