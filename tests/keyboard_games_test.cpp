// Whole games without a mouse: the places each screen hands the keyboard
// mode, in reading order; games played with Tab, Shift+Tab and Space
// alone against the same games played with the pointer; and, the mode
// off, Tab and Space as keys the game has no use for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history.h"
#include "program/options.h"
#include "program/program.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/game/calculation_field.h"
#include "screens/setup/setup_screen.h"
#include "state/files.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// ------------------------------------------------ the places of a screen

struct Seen {
    int x, y;
    std::string said;
};

// Presses Tab `count` times into a screen that `run` shows, and notes
// where the pointer went and what was said at each.
std::vector<Seen> tabThrough(int count, const std::function<void()>& run) {
    setAccessModes({.keyboard = true, .speech = false});
    for (int i = 0; i < count; ++i) hl::pressKey("Tab");
    std::vector<Seen> seen;
    int index = -1;
    hl::onWait([&] {
        const int now = hl::placesShown().index;
        if (now == index || now < 0) return;
        index = now;
        seen.push_back({core::pointerX(), core::pointerY(), hl::said().back().text});
    });
    EXPECT_THROW(run(), hl::ScriptExhausted);
    hl::onWait({});
    return seen;
}

void expectPlaces(const std::vector<Seen>& seen, const std::vector<Seen>& want, const char* screen) {
    ASSERT_EQ(seen.size(), want.size()) << screen;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen[i].x, want[i].x) << screen << ", place " << i;
        EXPECT_EQ(seen[i].y, want[i].y) << screen << ", place " << i;
        EXPECT_EQ(seen[i].said, want[i].said) << screen << ", place " << i;
    }
}

// The centres of the field's hit rectangles, worked out by hand from the
// numbers as written: its buttons at y 303, its lamps at y 121 + 50
// (task - 1).
const std::vector<Seen> kFieldButtons = {{34, 303, "Hilfe"},     {98, 303, "Beenden"},
                                         {191, 303, "Setup"},    {356, 303, "Spieler und Maximalzahlen"},
                                         {536, 303, "Alles OK"}, {607, 303, "Info"}};

TEST(KeyboardPlaces, TheFieldsLampsRowByRowThenItsButtons) {
    std::vector<Seen> one = {{30, 121, "Lampe, Aufgabe 1"},
                             {30, 171, "Lampe, Aufgabe 2"},
                             {30, 221, "Lampe, Aufgabe 3"},
                             {30, 271, "Lampe, Aufgabe 4"}};
    std::vector<Seen> two = {{30, 121, "Lampe, Anna, Aufgabe 1"}, {370, 121, "Lampe, Otto, Aufgabe 1"},
                             {30, 171, "Lampe, Anna, Aufgabe 2"}, {370, 171, "Lampe, Otto, Aufgabe 2"},
                             {30, 221, "Lampe, Anna, Aufgabe 3"}, {370, 221, "Lampe, Otto, Aufgabe 3"},
                             {30, 271, "Lampe, Anna, Aufgabe 4"}, {370, 271, "Lampe, Otto, Aufgabe 4"}};
    for (auto* want : {&one, &two}) {
        want->insert(want->end(), kFieldButtons.begin(), kFieldButtons.end());
        want->push_back(want->front());  // round to the first on the desktop
        freshMachine();
        GameState g = defaultState();
        g.playerCount = static_cast<std::int16_t>(want == &one ? 1 : 2);
        expectPlaces(tabThrough(static_cast<int>(want->size()), [&] { runCalculationField(g); }), *want,
                     want == &one ? "one player's field" : "two players' field");
    }
}

TEST(KeyboardPlaces, TheDialogsChoicesThenTheirButtonsLeftToRight) {
    freshMachine();
    GameState g = defaultState();
    expectPlaces(tabThrough(6, [&] { runPlayerCountDialog(g, 100, 150, 440, 70, 7); }),
                 {{131, 183, "1 Spieler"},
                  {508, 183, "2 Spieler"},
                  {161, 203, "Beenden"},
                  {256, 203, "Setup"},
                  {326, 203, "OK"},
                  {518, 203, "Hilfe"}},
                 "player count");
    freshMachine();
    expectPlaces(tabThrough(4, [&] { runNameEntry(g, 70, 120, 440, 70, 7, g.playerNames[1], 2); }),
                 {{131, 173, "Beenden"}, {226, 173, "Setup"}, {296, 173, "OK"}, {488, 173, "Hilfe"}},
                 "player 2's name");
}

TEST(KeyboardPlaces, TheSetupsOptionsGroupByGroupItsArrowsAndItsOk) {
    freshMachine();
    GameState g = defaultState();
    const std::vector<Seen> seen = tabThrough(38, [&] { runSetupScreen(g); });
    ASSERT_EQ(seen.size(), 38u);
    const std::pair<int, Seen> some[] = {
        {0, {306, 93, "Aufgaben Spieler 1, plus, minus, geteilt durch und mal, gewählt"}},
        {1, {266, 113, "Aufgaben Spieler 1, plus"}},
        {11, {461, 93, "Aufgaben Spieler 2, plus, minus, geteilt durch und mal"}},
        {16, {426, 133, "Aufgaben Spieler 2, plus und minus, gewählt"}},
        {22, {271, 198, "Melodien-Anzahl, eine"}},
        {23, {316, 198, "Melodien-Anzahl, alle, gewählt"}},
        {25, {311, 218, "Melodien, aus"}},
        {30, {271, 278, "Rechenart, erste Zahl gesucht"}},
        {32, {341, 278, "Rechenart, Ergebnis gesucht, gewählt"}},
        {33, {419, 193, "Pfeil links, Hintergrund"}},
        {34, {507, 193, "Pfeil rechts, Hintergrund"}},
        {35, {419, 260, "Pfeil links, Schrift"}},
        {36, {507, 260, "Pfeil rechts, Schrift"}},
        {37, {466, 283, "Alles OK"}},
    };
    for (const auto& [i, want] : some) {
        EXPECT_EQ(seen[i].x, want.x) << i;
        EXPECT_EQ(seen[i].y, want.y) << i;
        EXPECT_EQ(seen[i].said, want.said) << i;
    }
}

// ------------------------------------------------------- whole games

// A press on a place: by Tabs from where the pointer is (Shift+Tabs if
// negative) and Space, or by a click on the place's centre; or keys typed
// either way.  A gap before the first event of the step.
// A screen that waits for any key or click takes a press anywhere.
struct Step {
    int tabs = 0;
    int x = 0, y = 0;
    const char* keys = nullptr;
    int gap = -1;
    bool anyKey = false;
};
Step press(int tabs, int x, int y, int gap = -1) { return {tabs, x, y, nullptr, gap}; }
Step type(const char* keys, int gap = -1) { return {0, 0, 0, keys, gap}; }
Step pressAnywhere(int gap = -1) { return {0, 320, 200, nullptr, gap, true}; }

void script(const std::vector<Step>& steps, bool byKeys) {
    for (const Step& s : steps) {
        int gap = s.gap;
        if (s.keys) {
            for (const char* k = s.keys; *k; ++k, gap = -1) hl::key(Text(1, *k), gap);
        } else if (!byKeys) {
            hl::click(s.x, s.y, 1, gap);
        } else {
            for (int i = 0; i < (s.tabs < 0 ? -s.tabs : s.tabs); ++i, gap = -1) {
                if (s.tabs < 0) hl::pressShifted("Tab", gap);
                else hl::pressKey("Tab", gap);
            }
            hl::pressKey(" ", gap);
        }
    }
}

// A fresh installation's files: two players, Anna and Ben, maxima 20.
void writeFreshFiles(const ScratchDir& dir, const char* taskMode = "N") {
    dir.write(kSettingsFile, std::string("+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\n") + taskMode + "\r\n1\r\n");
    dir.write(kPlayersFile, " 20 \r\n 20 \r\n 2 \r\nAnna\r\nBen\r\n");
    dir.write(kFontFile, defaultDataFile(kFontFile));
}

struct Outcome {
    int exitCode = -1;
    std::string settings, players;
    std::array<Statistics, 2> statistics{};
    size_t historyLines = 0;
    bool scriptUsedUp = false;
};

Outcome play(const std::vector<Step>& steps, bool byKeys) {
    hl::start();
    mouseButtonLatch = 0;
    if (byKeys) setAccessModes({.keyboard = true, .speech = false});
    ScratchDir dir;
    writeFreshFiles(dir);
    script(steps, byKeys);
    GameState g;
    Outcome o;
    o.exitCode = runProgram(g);
    o.settings = dir.read(kSettingsFile);
    o.players = dir.read(kPlayersFile);
    o.statistics = g.statistics;
    const std::string history = dir.read(history::kHistoryFile);
    for (char c : history) o.historyLines += c == '\n';
    o.scriptUsedUp = hl::scriptEmpty();
    return o;
}

void expectSameGame(const std::vector<Step>& steps, const char* what) {
    const Outcome keys = play(steps, true), pointer = play(steps, false);
    EXPECT_EQ(keys.exitCode, 0) << what;
    EXPECT_TRUE(keys.scriptUsedUp) << what;
    EXPECT_TRUE(pointer.scriptUsedUp) << what;
    EXPECT_EQ(keys.settings, pointer.settings) << what;
    EXPECT_EQ(keys.players, pointer.players) << what;
    EXPECT_EQ(keys.historyLines, pointer.historyLines) << what;
    for (int p = 0; p < 2; ++p) {
        const Statistics &k = keys.statistics[p], &m = pointer.statistics[p];
        EXPECT_EQ((std::array{k.games, k.won, k.lost, k.draws, k.right, k.wrong}),
                  (std::array{m.games, m.won, m.lost, m.draws, m.right, m.wrong}))
            << what << ", player " << p + 1;
    }
}

// One player, Lea, with the maximum 1, so that every task is fixed:
// 1+1, 1-1, 1:1, 1*1.  Through the help of the player count, the setup
// (background up twice) from the field after its confirmation, a game won,
// its correction and statistics, and the end.
std::vector<Step> onePlayersGame() {
    return {
        pressAnywhere(),       // the title
        press(1, 131, 183),    // " 1 "
        press(5, 518, 203),    // "?"
        press(0, 518, 203),    // ... closed
        press(-1, 326, 203),   // " OK "
        type("\b\b\b\bLea"),   //
        press(3, 311, 188),    // " OK "
        type("\b\b1"),         //
        press(3, 281, 158),    // " OK "
        press(7, 191, 303),    // " SETUP "
        press(1, 109, 138),    // " JA   "
        press(35, 507, 193),   // the background's right arrow
        press(0, 507, 193),    // ... again
        press(3, 466, 283),    // " Alles OK "
        press(1, 30, 121),     // the first lamp
        type("2\r0\r1\r1\r"),  // the four answers along the chain
        press(8, 536, 303),    // " Alles OK "
        pressAnywhere(60000),  // the correction, after the melody
        pressAnywhere(1000),   // the statistics
        press(6, 98, 303),     // " BEENDEN "
        press(1, 109, 138),    // " JA   "
    };
}

// Two players, Lea and Tom, both with the maximum 1; the help of the
// field; the setup gives player 2 the additions alone, switches the
// melodies off and steps the lettering; Lea answers all four right, Tom
// two, and wins.
std::vector<Step> twoPlayersGame() {
    return {
        pressAnywhere(),                   // the title
        press(2, 508, 183),                // " 2 "
        press(3, 326, 203),                // " OK "
        type("\b\b\b\bLea"),               //
        press(3, 311, 188),                // " OK "
        type("\b\b\bTom"),                 //
        press(3, 296, 173),                // " OK "
        type("\b\b1"),                     //
        press(3, 281, 158),                // " OK "
        type("\b\b1"),                     //
        press(3, 266, 143),                // " OK "
        press(9, 34, 303),                 // "?"
        press(0, 34, 303),                 // ... closed
        press(2, 191, 303),                // " SETUP "
        press(1, 109, 138),                // " JA   "
        press(13, 421, 113),               // player 2's "+"
        press(13, 311, 218),               // melodies "AUS"
        press(11, 507, 260),               // the lettering's right arrow
        press(1, 466, 283),                // " Alles OK "
        press(1, 30, 121),                 // Lea's first lamp
        type("2\r2\r0\r3\r1\r2\r1\r5\r"),  // along the chain, Lea's and Tom's in turn
        press(12, 536, 303),               // " Alles OK "
        pressAnywhere(10000),              // the correction, after the pauses
        pressAnywhere(1000),               // the statistics
        press(10, 98, 303),                // " BEENDEN "
        press(1, 109, 138),                // " JA   "
    };
}

TEST(KeyboardGames, OnePlayerWithTheKeysAloneAsWithThePointer) {
    expectSameGame(onePlayersGame(), "one player");
    const Outcome o = play(onePlayersGame(), true);
    EXPECT_EQ(o.settings, "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nN\r\n1\r\n");
    EXPECT_EQ(o.players, " 1 \r\n 20 \r\n 1 \r\nLea\r\nBen\r\n");
    EXPECT_EQ(o.statistics[0].won, 1);
    EXPECT_EQ(o.statistics[0].right, 4);
}

TEST(KeyboardGames, TwoPlayersWithTheKeysAloneAsWithThePointer) {
    expectSameGame(twoPlayersGame(), "two players");
    const Outcome o = play(twoPlayersGame(), true);
    EXPECT_EQ(o.settings, "+-:*\r\nall\r\naus\r\nan\r\nan\r\n+\r\n2\r\nN\r\n2\r\n");
    EXPECT_EQ(o.players, " 1 \r\n 1 \r\n 2 \r\nLea\r\nTom\r\n");
    EXPECT_EQ((std::array{o.statistics[0].won, o.statistics[0].right, o.statistics[1].lost, o.statistics[1].right}),
              (std::array<std::int16_t, 4>{1, 4, 1, 2}));
    EXPECT_EQ(o.historyLines, 1u + 8u) << "the header and both players' four tasks";
}

// ------------------------------------------------------ the mode off

// What a game showed and played: each picture presented (its pixels and
// where the pointer was), each sound, the files.
struct Record {
    std::vector<std::uint64_t> pictures;
    std::vector<std::array<std::uint64_t, 3>> sounds;
    std::string settings, players;
};

std::uint64_t pictureHash() {
    std::uint64_t h = 1469598103934665603ull;
    const std::uint8_t* p = framebuffer();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h ^ (static_cast<std::uint64_t>(core::pointerX()) << 40) ^
           (static_cast<std::uint64_t>(core::pointerY()) << 50);
}

// The two players' game with the pointer, the mode off, and at every
// screen these keys: before each click, and in place of the press on a
// screen that waits for any key.
Record playWithKeys(const std::vector<std::string>& keys) {
    hl::start();
    mouseButtonLatch = 0;
    ScratchDir dir;
    writeFreshFiles(dir);
    for (const Step& s : twoPlayersGame()) {
        if (s.anyKey) {
            hl::pressKey(keys.back(), s.gap);
            continue;
        }
        for (const std::string& k : keys) {
            if (k == "Shift+Tab") hl::pressShifted("Tab");
            else hl::pressKey(k);
        }
        script({s}, false);
    }
    Record r;
    size_t shown = 0;
    hl::onWait([&] {
        if (hl::presents().size() == shown) return;
        shown = hl::presents().size();
        r.pictures.push_back(pictureHash());
    });
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    hl::onWait({});
    for (const SoundSegment& s : hl::sounds())
        r.sounds.push_back({static_cast<std::uint64_t>(s.frequency * 1000), s.startMicros, s.durationMicros});
    r.settings = dir.read(kSettingsFile);
    r.players = dir.read(kPlayersFile);
    EXPECT_TRUE(hl::scriptEmpty());
    EXPECT_TRUE(hl::said().empty()) << "nothing said with both modes off";
    return r;
}

TEST(KeyboardModeOff, TabAndSpaceOnEveryScreenAreKeysTheGameHasNoUseFor) {
    // Insert is a key no screen does anything with, but end a wait.
    const Record tab = playWithKeys({"Tab", "Shift+Tab", " "});
    const Record insert = playWithKeys({"Insert", "Insert", "Insert"});
    EXPECT_GT(tab.pictures.size(), 50u);
    EXPECT_EQ(tab.pictures, insert.pictures);
    EXPECT_EQ(tab.sounds, insert.sounds);
    EXPECT_EQ(tab.settings, insert.settings);
    EXPECT_EQ(tab.players, insert.players);
    EXPECT_EQ(tab.players, " 1 \r\n 1 \r\n 2 \r\nLea\r\nTom\r\n") << "the game went its way";
}

// ------------------------------------------------------ the options

TEST(KeyboardOptions, ForTheGameAloneAndSaidInItsHelp) {
    ProgramOptions o;
    std::string error;
    const char* play[] = {"virezi-ploxter", "--speak", "--keyboard"};
    ASSERT_TRUE(parseOptions(3, const_cast<char**>(play), o, error)) << error;
    EXPECT_TRUE(o.keyboard && o.speak && o.command == ProgramOptions::Command::Play);
    for (const char* option : {"--keyboard", "--speak"})
        EXPECT_NE(helpText().find(option), std::string::npos) << option;

    // With a command on the history: a German message, exit code 2, and
    // nothing done (no data folder made).
    ScratchDir dir;
    const std::string program = std::string(VP_BINARY_DIR) + "/virezi-ploxter --data-folder data ";
    for (const char* command : {"--report", "--sheet Mia", "--import a.csv", "--forget Mia --yes", "--history off"})
        for (const char* option : {"--keyboard", "--speak"}) {
            const std::string line = program + command + " " + option + " 2>&1 >/dev/null </dev/null";
            FILE* p = ::popen(line.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::string said;
            for (int ch; (ch = std::fgetc(p)) != EOF;) said += static_cast<char>(ch);
            const int status = ::pclose(p);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << line;
            EXPECT_NE(said.find(std::string(option) + " gilt nur für das Spiel"), std::string::npos) << said;
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "data")) << line;
        }
}

}  // namespace
}  // namespace vp::test
