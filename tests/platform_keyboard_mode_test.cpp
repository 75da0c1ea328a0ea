// The machine's keyboard mode: Tab and Shift+Tab take the pointer from
// place to place, Space clicks where it is, and neither key reaches the
// game's key reads; off, both are keys as any other.  And the texts handed
// to the backend to speak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Three places along a row, their centres at (20, 15), (120, 15), (220, 15).
std::vector<Place> threePlaces() {
    return {{10, 10, 30, 20, "eins"}, {110, 10, 130, 20, "zwei"}, {210, 10, 230, 20, "drei"}};
}

// Takes every scripted event as the game's polls would, keys first.
Text pumpAll() {
    Text keys;
    while (!hl::scriptEmpty()) keys += readKey();
    return keys + readKey();
}

struct Step {
    const char* key;  // "Tab", "Shift+Tab"
    int index;        // the place the pointer is on afterwards
    int x, y;
};

void press(const char* key) {
    if (std::string(key) == "Shift+Tab") hl::pressShifted("Tab");
    else hl::pressKey(key);
}

void expectSteps(const std::vector<Step>& steps, const char* what) {
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(pumpAll(), "") << what << ": " << s.key << " is no key of the game's";
        EXPECT_EQ(hl::placesShown().index, s.index) << what << ": " << s.key;
        const MouseState m = mouseState();
        EXPECT_EQ(m.x, s.x) << what << ": " << s.key;
        EXPECT_EQ(m.y, s.y) << what << ": " << s.key;
    }
}

class KeyboardMode : public ::testing::Test {
protected:
    void SetUp() override {
        freshMachine();
        setAccessModes({.keyboard = true, .speech = false});
    }
};

TEST_F(KeyboardMode, TabGoesFromPlaceToPlaceAndRoundOnTheDesktop) {
    const Places places(threePlaces());
    EXPECT_EQ(hl::placesShown().count, 3);
    expectSteps({{"Tab", 0, 20, 15},
                 {"Tab", 1, 120, 15},
                 {"Tab", 2, 220, 15},
                 {"Tab", 0, 20, 15},
                 {"Shift+Tab", 2, 220, 15},
                 {"Shift+Tab", 1, 120, 15}},
                "desktop");
}

TEST_F(KeyboardMode, OnAPageTabLeavesThePictureAtTheEnds) {
    hl::setTabLeavesPicture(true);
    const Places places(threePlaces());
    // Out of the picture the pointer stays where it was.
    expectSteps({{"Shift+Tab", 2, 220, 15},
                 {"Tab", -1, 220, 15},
                 {"Tab", 0, 20, 15},
                 {"Shift+Tab", -1, 20, 15},
                 {"Tab", 0, 20, 15}},
                "page");
    // Back into the picture from its controls: by Shift+Tab on the last
    // place, by Tab on the first, wherever the pointer was.
    core::enterPlaces(true);
    EXPECT_EQ(hl::placesShown().index, 2);
    EXPECT_EQ(mouseState().x, 220);
    core::enterPlaces(false);
    EXPECT_EQ(hl::placesShown().index, 0);
    EXPECT_EQ(mouseState().x, 20);
}

TEST_F(KeyboardMode, WithoutPlacesTabDoesNothingAndSpaceClicksWhereThePointerIs) {
    core::movePointer(300, 200);
    press("Tab");
    EXPECT_EQ(pumpAll(), "");
    EXPECT_EQ(hl::placesShown().count, 0);
    hl::pressKey(" ");
    std::int16_t x = 0, y = 0, click = 0;
    pollMouse(x, y, click);
    EXPECT_EQ(click, 1);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    pollMouse(x, y, click);
    EXPECT_EQ(click, 0) << "the release follows";
    EXPECT_EQ(readKey(), "");
}

TEST_F(KeyboardMode, SpaceFromTheTypedTextIsTheClickToo) {
    const Places places(threePlaces());
    hl::pressKey("Tab");
    hl::key(" ");  // as a backend that hands the typed text
    pumpAll();
    const MouseState press = mouseState(), release = mouseState();
    EXPECT_EQ(press.buttons, 1);
    EXPECT_EQ(press.x, 20);
    EXPECT_EQ(release.buttons, 0);
    EXPECT_EQ(release.x, 20);
}

TEST_F(KeyboardMode, APopupsPlacesHideTheScreensAndThePointerComesBack) {
    const Places screen(threePlaces());
    expectSteps({{"Tab", 0, 20, 15}, {"Tab", 1, 120, 15}}, "the screen");
    {
        const Places popup({{400, 300, 420, 310, "ja"}}, Places::Kind::Popup);
        EXPECT_EQ(hl::placesShown().count, 1);
        EXPECT_EQ(hl::placesShown().index, -1);
        expectSteps({{"Tab", 0, 410, 305}, {"Tab", 0, 410, 305}}, "the pop-up");
    }
    EXPECT_EQ(hl::placesShown().count, 3);
    EXPECT_EQ(hl::placesShown().index, 1);
    EXPECT_EQ(mouseState().x, 120) << "back where it was when the pop-up opened";
    expectSteps({{"Tab", 2, 220, 15}}, "the screen again");
}

// Back from a pop-up: the screen's name, and in keyboard mode the place
// the pointer came back to, while it is still there.
TEST(Speech, BackFromAPopupTheNameAndThePlaceThePointerIsOn) {
    struct Case {
        AccessModes modes;
        const char* name;
        bool tabbed;       // Tab took the pointer to "zwei" before the pop-up
        bool mouseMoved;   // the mouse took it away after
        const char* said;  // nullptr: nothing
    };
    const Case cases[] = {
        {{.keyboard = true, .speech = true}, "Bild", true, false, "Bild, zwei"},
        {{.keyboard = true, .speech = false}, "Bild", true, true, "Bild"},
        {{.keyboard = false, .speech = true}, "Bild", false, false, "Bild"},
        {{.keyboard = true, .speech = false}, "Bild", false, false, "Bild"},
        {{.keyboard = true, .speech = false}, "", true, false, "zwei"},
        {{.keyboard = true, .speech = false}, "", false, false, nullptr},
    };
    for (const Case& c : cases) {
        freshMachine();
        setAccessModes(c.modes);
        const Places screen(threePlaces(), Places::Kind::Screen, c.name);
        if (c.tabbed) {
            hl::pressKey("Tab");
            hl::pressKey("Tab");
            pumpAll();
        }
        {
            const Places popup({{400, 300, 420, 310, "ja"}}, Places::Kind::Popup);
            hl::pressKey("Tab");
            pumpAll();
        }
        if (c.mouseMoved) core::movePointer(300, 200);
        hl::clearSaid();
        sayWhereWeAre();
        const std::string what = std::string(c.name) + (c.tabbed ? ", tabbed" : "") + (c.mouseMoved ? ", moved" : "");
        if (!c.said) {
            EXPECT_TRUE(hl::said().empty()) << what;
            continue;
        }
        ASSERT_EQ(hl::said().size(), 1u) << what;
        EXPECT_EQ(hl::said()[0].text, c.said) << what;
        EXPECT_TRUE(hl::said()[0].instead) << what << ": the pop-up's text no longer fits";
    }
}

TEST_F(KeyboardMode, AScreensPlacesUpdatedKeepThePointersPlace) {
    Places places(threePlaces());
    expectSteps({{"Tab", 0, 20, 15}, {"Tab", 1, 120, 15}}, "before");
    std::vector<Place> changed = threePlaces();
    changed[1].spoken = "zwei, gewählt";
    places.update(changed);
    setAccessModes({.keyboard = true, .speech = true});
    hl::clearSaid();
    expectSteps({{"Shift+Tab", 0, 20, 15}, {"Tab", 1, 120, 15}}, "after");
    ASSERT_EQ(hl::said().size(), 2u);
    EXPECT_EQ(hl::said()[1].text, "zwei, gewählt");
    EXPECT_TRUE(hl::said()[1].instead) << "where the pointer was is no longer of interest";
}

TEST_F(KeyboardMode, ATimedWaitTakesTheTabButSwallowsTheSpacesClick) {
    const Places places(threePlaces());
    hl::pressKey("Tab", 200);
    hl::pressKey(" ", 200);
    const std::uint64_t start = hl::now();
    pause(1);
    EXPECT_GE(hl::now() - start, 1000000u) << "neither key ends the pause";
    EXPECT_EQ(mouseState().x, 20);
    EXPECT_EQ(mouseState().buttons, 0) << "the click came while nothing polled";
    std::int16_t x = 0, y = 0, click = 0;
    pollMouse(x, y, click);
    EXPECT_EQ(click, 0);
}

TEST_F(KeyboardMode, OffTabAndSpaceAreKeysAndThePointerStays) {
    setAccessModes({});
    const Places places(threePlaces());
    core::movePointer(5, 6);
    press("Tab");
    press("Shift+Tab");
    hl::key(" ");
    EXPECT_EQ(pumpAll(), "\t\t ");
    const MouseState m = mouseState();
    EXPECT_EQ(m.x, 5);
    EXPECT_EQ(m.y, 6);
    EXPECT_EQ(m.buttons, 0);
}

TEST(Speech, TextsReachTheBackendOnlyWhileAModeIsOn) {
    freshMachine();
    const Places places(threePlaces());
    say("nie");
    setAccessModes({.keyboard = false, .speech = true});
    say("eins");
    say("zwei", true);
    say("");
    setAccessModes({.keyboard = true, .speech = false});
    say("drei");  // a page writes it in its live region
    hl::pressKey("Tab");
    pumpAll();
    std::vector<std::string> texts;
    std::vector<bool> instead;
    for (const hl::Said& s : hl::said()) {
        texts.push_back(s.text);
        instead.push_back(s.instead);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"eins", "zwei", "drei", "eins"}));
    EXPECT_EQ(instead, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace vp::test
