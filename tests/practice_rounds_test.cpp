// Practice rounds on the headless machine: games dealt from a small
// hand-made history whose due facts each test states, worked out by hand
// from its lines, and held against the same game without practice.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

#include "history/calendar.h"
#include "history/gatherer.h"
#include "history/history.h"
#include "history/merge.h"
#include "history/practice.h"
#include "history/report.h"
#include "history/sheet.h"
#include "program/practice.h"
#include "program/program.h"
#include "screens/game/task_generator.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;
namespace fs = std::filesystem;

// ------------------------------------------------------------ histories

const std::string kOldHeader =
    "\xEF\xBB\xBFSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
    "Eingabe;Richtig;Sekunden;Ausgang\r\n";
const std::string kPractice =
    "\xC3\x9C"
    "bung";

// One task of game `game` (its id and its minute on 2026-03-02) as the game
// writes it: the child alone, the answer right or the box left empty.
struct Met {
    int game;
    std::string name;
    char op;
    int a, b, result;
    bool right;
    std::string mode = "N";
};

std::string line(const Met& m, int task = 1) {
    char b[200];
    std::snprintf(b, sizeof b,
                  "S-20260302-10%02d00-%08x;2026-03-02T10:%02d:00+01:00;1;%d;%s;;100;%s;%c;%d;%d;%d;%s;%d;1,0;%s\r\n",
                  m.game, m.game, m.game, task, m.name.c_str(), m.mode.c_str(), m.op, m.a, m.b, m.result,
                  m.right ? std::to_string(m.result).c_str() : "", m.right ? 1 : 0, "verloren");
    return b;
}

std::string historyOf(std::initializer_list<Met> met) {
    std::string h = kOldHeader;
    for (const Met& m : met) h += line(m);
    return h;
}

// Anna's history, most misses first: 3 + 4 twice; 6 * 9 three times but
// then right three times, so learnt; 7 * 8 twice, last as 8 * 7; once each,
// the newest first: 56 : 7 (game 9), 13 - 5 (game 8), 5 + 6 (game 7),
// 2 + 9 (game 6), 17 - 9 (game 5).  Right once and never missed: 4 + 4.
const std::string kAnna = historyOf({
    {1, "Anna", '+', 3, 4, 7, false},
    {1, "Anna", '*', 7, 8, 56, false},
    {2, "Anna", '+', 3, 4, 7, false},
    {2, "Anna", '*', 6, 9, 54, false},
    {3, "Anna", '*', 6, 9, 54, false},
    {4, "Anna", '*', 9, 6, 54, false},
    {4, "Anna", '*', 8, 7, 56, false},
    {5, "Anna", '-', 17, 9, 8, false},
    {6, "Anna", '+', 2, 9, 11, false},
    {7, "Anna", '+', 5, 6, 11, false},
    {8, "Anna", '-', 13, 5, 8, false},
    {9, "Anna", ':', 56, 7, 8, false},
    {10, "Anna", '*', 6, 9, 54, true},
    {11, "Anna", '*', 9, 6, 54, true},
    {12, "Anna", '*', 6, 9, 54, true},
    {12, "Anna", '+', 4, 4, 8, true},
});

// ---------------------------------------------------------------- games

struct Game {
    int players = 1;
    Text ops1 = "+-:*", ops2 = "+-";
    std::int16_t max1 = 100, max2 = 100;
    Text name1 = "Anna", name2 = "Otto";
    Text mode = "N";
    Text melodies = "aus", correction = "an";
    std::string history;  // verlauf.csv, if not empty
    bool practice = true;
    std::function<void()> atFirstField;  // once, while the first field waits
};

// One distinct picture: its hash whole, and outside the tasks' texts.
struct Frame {
    size_t whole = 0, outsideTasks = 0;
    bool operator==(const Frame&) const = default;
};

struct Played {
    GameState g;
    // Both sheets of each game as its field showed them, and the
    // subtitle then.
    struct Field {
        std::vector<Task> tasks;
        std::string subtitle;
    };
    std::vector<Field> fields;
    const std::vector<Task>& dealt() const { return fields.at(0).tasks; }
    std::vector<Frame> frames;
    std::vector<SoundSegment> sounds;
    std::vector<std::string> subtitles, asides;
    std::uint32_t random = 0;
    std::string files, history;
    int code = -1;
};

// Where the field writes task T of player P: its lettering at (50 or 390,
// 96 + 50 (T - 1)), 20 pixels a character, its shadows a pixel around.
size_t hashOutsideTasks(const std::uint8_t* pixels) {
    std::string copy(reinterpret_cast<const char*>(pixels), kScreenWidth * kScreenHeight);
    for (int p = 0; p < 2; ++p)
        for (int t = 0; t < 4; ++t)
            for (int y = 94 + 50 * t; y <= 111 + 50 * t; ++y)
                for (int x = p ? 388 : 48; x <= (p ? 639 : 389); ++x) copy[y * kScreenWidth + x] = 0;
    return std::hash<std::string>{}(copy);
}

// " Alles OK " with every box empty, the correction and the statistics,
// then " BEENDEN " and " JA ".
void scriptGameAndLeave(int games = 1) {
    for (int i = 0; i < games; ++i) {
        hl::click(530, 303, 1, 1000);
        hl::key(" ", 60000);
        hl::key(" ", 1000);
    }
    hl::click(98, 303, 1, 1000);
    hl::click(100, 138, 1, 40);
}

Played play(const Game& s, const std::function<void()>& script, const std::function<void(ScratchDir&)>& prepare = {}) {
    hl::start();
    mouseButtonLatch = 0;
    (void)appendFailures(true);
    ScratchDir dir;
    GameState files = defaultState();
    files.playerCount = static_cast<std::int16_t>(s.players);
    files.playerNames = {s.name1, s.name2};
    files.maxNumbers = {s.max1, s.max2};
    files.settings.operationsPlayer1 = s.ops1;
    files.settings.operationsPlayer2 = s.ops2;
    files.settings.taskMode = s.mode;
    files.settings.melodiesOn = s.melodies;
    files.settings.correctionOn = s.correction;
    writeGameFiles(dir, files);
    if (!s.history.empty()) dir.write(history::kHistoryFile, s.history);
    if (prepare) prepare(dir);
    scriptPastTheDialogs(s.players);
    script();
    Played r;
    r.g.practiceRounds = s.practice;
    size_t presented = 0;
    hl::onWait([&] {
        // A new deal: other results or texts than the last field's (the
        // operands go to 0 after each game, the rest stays).
        if (r.g.nextAction == next_action::kEvaluate && r.g.sheets[0][0].firstOperand != 0) {
            std::vector<Task> now;
            for (const auto& sheet : r.g.sheets) now.insert(now.end(), sheet.begin(), sheet.end());
            auto same = [&](const std::vector<Task>& before) {
                for (size_t i = 0; i < now.size(); ++i)
                    if (now[i].result != before[i].result || now[i].displayText != before[i].displayText) return false;
                return true;
            };
            if (r.fields.empty() || !same(r.fields.back().tasks)) {
                r.fields.push_back({now, hl::subtitle()});
                if (r.fields.size() == 1 && s.atFirstField) s.atFirstField();
            }
        }
        if (hl::presents().size() == presented) return;
        presented = hl::presents().size();
        const std::uint8_t* p = framebuffer();
        const Frame f{std::hash<std::string_view>{}(
                          std::string_view(reinterpret_cast<const char*>(p), kScreenWidth * kScreenHeight)),
                      hashOutsideTasks(p)};
        if (r.frames.empty() || !(r.frames.back() == f)) r.frames.push_back(f);
    });
    try {
        r.code = runProgram(r.g);
    } catch (const hl::ScriptExhausted&) {
        r.code = -2;  // the script ended in the field, as a test that looks at the tasks wants
    }
    hl::onWait({});
    r.sounds = hl::sounds();
    r.subtitles = hl::subtitles();
    r.asides = hl::asides();
    r.random = randomState();
    for (const char* f : {kSettingsFile, kPlayersFile, kFontFile}) r.files += dir.read(f);
    if (fs::is_regular_file(dir.path() / history::kHistoryFile)) r.history = dir.read(history::kHistoryFile);
    return r;
}

// The tasks the first field shows, the game left in it.
Played deal(const Game& s) {
    return play(s, [] {});
}

// A slot as the field has it: the operands and the text shown.
struct Slot {
    int first, second;
    Text shown;
};

// The field's tasks of `player` with practice (`on`) and without (`off`).
void expectSlots(const std::vector<Task>& on, const std::vector<Task>& off, int player,
                 const std::vector<std::optional<Slot>>& slots) {
    ASSERT_EQ(on.size(), 8u);
    ASSERT_EQ(off.size(), 8u);
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE("player " + std::to_string(player + 1) + " task " + std::to_string(i + 1));
        const Task& t = on[4 * player + i];
        const Task& picked = off[4 * player + i];
        if (!slots[i]) {  // the picker's numbers, as without practice
            EXPECT_EQ(t.firstOperand, picked.firstOperand);
            EXPECT_EQ(t.secondOperand, picked.secondOperand);
            EXPECT_EQ(t.displayText, picked.displayText);
            continue;
        }
        EXPECT_EQ(t.firstOperand, slots[i]->first);
        EXPECT_EQ(t.secondOperand, slots[i]->second);
        EXPECT_EQ(t.displayText, slots[i]->shown);
    }
}

Game without(Game s) {
    s.practice = false;
    return s;
}

// ---------------------------------------------------------------- tests

TEST(PracticeRounds, EachSlotTakesTheMostDueFactOfItsOperator) {
    Game s;
    s.history = kAnna;
    const Played on = deal(s), off = deal(without(s));
    // + : 3 + 4 (two misses); - : 13 - 5 (newer than 17 - 9); : 56 : 7;
    // * : 6 * 9 is learnt, so 7 * 8 as last missed, 8 * 7.
    expectSlots(on.dealt(), off.dealt(), 0,
                {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{56, 7, "56:7"}, Slot{8, 7, "8*7"}});
    EXPECT_EQ(on.dealt()[3].result, 56);
    EXPECT_EQ(on.dealt()[3].resultText, "56");
    // Player 2's sheet, dealt while one plays, is the picker's.
    expectSlots(on.dealt(), off.dealt(), 1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(on.random, off.random);
    EXPECT_EQ(on.fields.at(0).subtitle,
              "\xC3\x9C"
              "bungsrunde");
    EXPECT_EQ(off.fields.at(0).subtitle, "");
}

// Every operation set of the table: its slots' operators take Anna's due
// facts of each operator in order, and a slot past them keeps the picker's.
TEST(PracticeRounds, EveryOperationSetTakesItsOperatorsFacts) {
    const Slot plus[] = {{3, 4, "3+4"}, {5, 6, "5+6"}, {2, 9, "2+9"}};
    const Slot minus[] = {{13, 5, "13-5"}, {17, 9, "17-9"}};
    const Slot divide[] = {{56, 7, "56:7"}};
    const Slot times[] = {{8, 7, "8*7"}};
    const std::optional<Slot> none;
    struct Case {
        Text set;
        std::vector<std::optional<Slot>> slots;
    };
    const Case cases[] = {
        {"+-:*", {plus[0], minus[0], divide[0], times[0]}},
        {"+", {plus[0], plus[1], plus[2], none}},
        {"-", {minus[0], minus[1], none, none}},
        {":", {divide[0], none, none, none}},
        {"*", {times[0], none, none, none}},
        {"+-", {plus[0], plus[1], minus[0], minus[1]}},
        {"+:", {plus[0], plus[1], divide[0], none}},
        {"+*", {plus[0], plus[1], times[0], none}},
        {"-:", {minus[0], minus[1], divide[0], none}},
        {"-*", {minus[0], minus[1], times[0], none}},
        {":*", {divide[0], none, times[0], none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Game s;
        s.ops1 = c.set;
        s.history = kAnna;
        expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0, c.slots);
    }
}

// The fact is asked in the mode of the setting, whatever mode it was
// missed in: 7 * 8 missed as "7 * ? = 56" is "7*8" in mode N.
TEST(PracticeRounds, TheSettingsModeAsksTheFact) {
    const std::string missedInL2 = historyOf({{1, "Anna", '*', 7, 8, 56, false, "L2"}});
    struct Case {
        Text mode, shown;
    };
    const Case cases[] = {{"N", "7*8"}, {"L1", "\x05*8=56"}, {"L2", "7*\x06=56"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Game s;
        s.ops1 = "*";
        s.mode = c.mode;
        s.history = missedInL2;
        expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0, {Slot{7, 8, c.shown}});
    }
}

TEST(PracticeRounds, TwoPlayersEachGetTheirOwnFacts) {
    Game s;
    s.players = 2;
    // Otto plays "+-": his + facts 9 + 9 then 4 + 7; his - fact 12 - 3.
    s.history = kAnna + line({20, "Otto", '+', 4, 7, 11, false}) + line({21, "Otto", '-', 12, 3, 9, false}) +
                line({21, "Otto", '+', 9, 9, 18, false}, 2) + line({22, "Otto", '+', 9, 9, 18, false});
    const Played on = deal(s), off = deal(without(s));
    expectSlots(on.dealt(), off.dealt(), 0,
                {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{56, 7, "56:7"}, Slot{8, 7, "8*7"}});
    expectSlots(on.dealt(), off.dealt(), 1, {Slot{9, 9, "9+9"}, Slot{4, 7, "4+7"}, Slot{12, 3, "12-3"}, std::nullopt});
    EXPECT_EQ(on.g.practiceSheets, (std::array<bool, 2>{true, true}));
}

// The child is found by the name exactly, capitals included; a name the
// history does not know plays the picker's game.
TEST(PracticeRounds, ANameWithoutHistoryPlaysTheNormalGame) {
    for (const Text& name : {Text("anna"), Text("Ann"), Text("Otto")}) {
        SCOPED_TRACE(name);
        Game s;
        s.name1 = name;
        s.history = kAnna;
        const Played on = deal(s), off = deal(without(s));
        expectSlots(on.dealt(), off.dealt(), 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        EXPECT_EQ(on.fields.at(0).subtitle, "");
        EXPECT_TRUE(on.subtitles.empty());
    }
}

// With the maximum now 20: 13 - 5 and 17 - 9 stay, 56 : 7 and 8 * 7 are
// out (56 passes 20 by more than half of 7), and 6 + 15 (21) is out while
// 3 + 4 stays.
TEST(PracticeRounds, AFactOutsideTheMaximumNowIsLeftOut) {
    Game s;
    s.max1 = 20;
    s.ops1 = "+-:*";
    s.history = historyOf({{1, "Anna", '+', 6, 15, 21, false},
                           {2, "Anna", '+', 6, 15, 21, false},
                           {3, "Anna", '+', 3, 4, 7, false},
                           {4, "Anna", ':', 56, 7, 8, false},
                           {5, "Anna", ':', 22, 11, 2, false},
                           {6, "Anna", '*', 8, 7, 56, false},
                           {7, "Anna", '-', 13, 5, 8, false}});
    const Played on = deal(s), off = deal(without(s));
    expectSlots(on.dealt(), off.dealt(), 0,
                {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{22, 11, "22:11"}, std::nullopt});
}

// The range the pickers deal, worked out from their rules: operands and
// result 0 to the maximum; a divisor at most m (m < 100), m / 4 (m < 1000)
// or m / 10, and a dividend above m by less than half the divisor.
TEST(PracticeRounds, TheDealtRange) {
    struct Case {
        char op;
        int a, b;
        std::int16_t max;
        bool in;
    };
    const Case cases[] = {
        {'+', 10, 10, 20, true},         {'+', 10, 11, 20, false},       {'+', 20, 0, 20, true},
        {'-', 20, 1, 20, true},          {'-', 21, 1, 20, false},        {'-', 5, 7, 20, false},
        {'*', 4, 5, 20, true},           {'*', 3, 7, 20, false},         {'*', 1, 21, 20, false},
        {':', 22, 11, 20, true},         {':', 24, 8, 20, false},        {':', 24, 12, 20, true},
        {':', 20, 20, 20, true},         {':', 5, 0, 20, false},         {':', 100, 50, 200, true},
        {':', 120, 60, 200, false},      {':', 120, 40, 200, true},      {':', 2000, 1000, 10000, true},
        {':', 2002, 1001, 10000, false}, {'+', 9000, 1000, 30000, true}, {'+', -1, 3, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withinDealtRange(c.op, c.a, c.b, c.max), c.in) << c.a << c.op << c.b << " max " << c.max;
}

// 7 * 8 missed once as 7 * 8 and once as 8 * 7 is one fact with two
// misses, before 5 * 5 (missed once, later); shown as last missed.
TEST(PracticeRounds, AFactMissedInBothOrdersIsOneFactShownAsLastMissed) {
    Game s;
    s.ops1 = "*";
    s.history = historyOf(
        {{1, "Anna", '*', 7, 8, 56, false}, {2, "Anna", '*', 8, 7, 56, false}, {3, "Anna", '*', 5, 5, 25, false}});
    expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0, {Slot{8, 7, "8*7"}, Slot{5, 5, "5*5"}, std::nullopt});
    s.history = historyOf(
        {{1, "Anna", '*', 8, 7, 56, false}, {2, "Anna", '*', 7, 8, 56, false}, {3, "Anna", '*', 5, 5, 25, false}});
    expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0, {Slot{7, 8, "7*8"}, Slot{5, 5, "5*5"}, std::nullopt});
}

// 6 * 9, missed most, is learnt: the round and the sheet skip it and take
// the due facts after it, in the same order.
TEST(PracticeRounds, ALearntFactIsSkippedByTheRoundAndTheSheetAlike) {
    Game s;
    s.ops1 = "*";
    s.history = historyOf({{1, "Anna", '*', 7, 8, 56, false},
                           {1, "Anna", '*', 6, 9, 54, false},
                           {2, "Anna", '*', 6, 9, 54, false},
                           {3, "Anna", '*', 6, 9, 54, false},
                           {3, "Anna", '*', 4, 6, 24, false},
                           {4, "Anna", '*', 6, 9, 54, true},
                           {5, "Anna", '*', 9, 6, 54, true},
                           {6, "Anna", '*', 6, 9, 54, true}});
    expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0, {Slot{4, 6, "4*6"}, Slot{7, 8, "7*8"}, std::nullopt});
    std::vector<history::SheetTask> sheet;
    ASSERT_TRUE(history::planSheet(s.history, "Anna", 1, sheet));
    EXPECT_EQ(sheet[0].task, (history::TaskAsked{'*', 4, 6, 24, history::Mode::Result}));
    EXPECT_EQ(sheet[1].task, (history::TaskAsked{'*', 7, 8, 56, history::Mode::Result}));
    EXPECT_TRUE(sheet[2].fresh);
    // Two rights after the misses are not yet learnt.
    s.history = s.history.substr(0, s.history.rfind("S-"));
    expectSlots(deal(s).dealt(), deal(without(s)).dealt(), 0,
                {Slot{6, 9, "6*9"}, Slot{4, 6, "4*6"}, Slot{7, 8, "7*8"}});
}

// The sheet takes the due facts by the range of the child's latest game.
TEST(PracticeRounds, TheSheetKeepsToTheRangeOfTheLatestMaximum) {
    std::string h = historyOf({{1, "Anna", '*', 8, 7, 56, false}, {2, "Anna", '+', 3, 4, 7, false}});
    auto withMaximum = [](std::string bytes, const std::string& max) {
        for (size_t at = bytes.find(";;100;"); at != std::string::npos; at = bytes.find(";;100;", at))
            bytes.replace(at, 6, ";;" + max + ";");
        return bytes;
    };
    std::vector<history::SheetTask> sheet;
    ASSERT_TRUE(history::planSheet(withMaximum(h, "20"), "Anna", 1, sheet));
    EXPECT_EQ(sheet[0].task, (history::TaskAsked{'+', 3, 4, 7, history::Mode::Result}));
    EXPECT_TRUE(sheet[1].fresh);
    ASSERT_TRUE(history::planSheet(h, "Anna", 1, sheet));
    EXPECT_EQ(sheet[0].task, (history::TaskAsked{'+', 3, 4, 7, history::Mode::Result}));
    EXPECT_EQ(sheet[1].task, (history::TaskAsked{'*', 8, 7, 56, history::Mode::Result}));
}

// A whole game, every box left empty, with practice and without: the same
// notes, the same loser picture and melody, the same generator, the same
// pictures but for the tasks' texts, and the same player 2's sheet.
TEST(PracticeRounds, OnAndOffDifferOnlyInThePracticeSlots) {
    Game s;
    s.ops1 = "+:";  // 3 + 4, 5 + 6, 56 : 7 and a slot for the picker
    s.melodies = "an";
    s.correction = "aus";  // it would list the tasks, which differ
    s.history = kAnna;
    const Played on = play(s, [] { scriptGameAndLeave(); }), off = play(without(s), [] { scriptGameAndLeave(); });
    ASSERT_EQ(on.code, 0);
    expectSlots(on.dealt(), off.dealt(), 0, {Slot{3, 4, "3+4"}, Slot{5, 6, "5+6"}, Slot{56, 7, "56:7"}, std::nullopt});
    expectSlots(on.dealt(), off.dealt(), 1, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(on.random, off.random);
    EXPECT_EQ(on.g.lastLoseMelody, off.g.lastLoseMelody);
    EXPECT_EQ(on.g.lastLosePicture, off.g.lastLosePicture);
    ASSERT_EQ(on.sounds.size(), off.sounds.size());
    EXPECT_GT(on.sounds.size(), 10u);  // the start signal and a melody
    for (size_t i = 0; i < on.sounds.size(); ++i) {
        EXPECT_EQ(on.sounds[i].frequency, off.sounds[i].frequency) << i;
        EXPECT_EQ(on.sounds[i].startMicros, off.sounds[i].startMicros) << i;
        EXPECT_EQ(on.sounds[i].durationMicros, off.sounds[i].durationMicros) << i;
    }
    ASSERT_EQ(on.frames.size(), off.frames.size());
    size_t differing = 0;
    for (size_t i = 0; i < on.frames.size(); ++i) {
        EXPECT_EQ(on.frames[i].outsideTasks, off.frames[i].outsideTasks) << "frame " << i;
        differing += on.frames[i].whole != off.frames[i].whole;
    }
    EXPECT_GT(differing, 0u);  // the field's tasks
    EXPECT_EQ(on.files, off.files);
    // This field and the next one's, left by " BEENDEN ".
    const std::string round =
        "\xC3\x9C"
        "bungsrunde";
    EXPECT_EQ(on.subtitles, (std::vector<std::string>{round, "", round, ""}));
    EXPECT_TRUE(off.subtitles.empty());
}

// Off, a history makes no difference: two games of two players played in
// a folder with Anna's history and in one without any give the same
// tasks, pictures, notes and files.
TEST(PracticeRounds, OffAHistoryChangesNothing) {
    Game s;
    s.players = 2;
    s.practice = false;
    s.melodies = "an";
    const auto script = [] { scriptGameAndLeave(2); };
    const Played none = play(s, script);
    s.history = kAnna;
    const Played with = play(s, script);
    ASSERT_EQ(with.code, 0);
    // Two games, and the field left by " BEENDEN ".
    ASSERT_EQ(with.fields.size(), 3u);
    ASSERT_EQ(none.fields.size(), 3u);
    for (size_t f = 0; f < 3; ++f)
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(with.fields[f].tasks[i].firstOperand, none.fields[f].tasks[i].firstOperand);
            EXPECT_EQ(with.fields[f].tasks[i].displayText, none.fields[f].tasks[i].displayText);
        }
    EXPECT_EQ(with.frames, none.frames);
    ASSERT_EQ(with.sounds.size(), none.sounds.size());
    for (size_t i = 0; i < with.sounds.size(); ++i) {
        EXPECT_EQ(with.sounds[i].frequency, none.sounds[i].frequency) << i;
        EXPECT_EQ(with.sounds[i].startMicros, none.sounds[i].startMicros) << i;
    }
    EXPECT_EQ(with.files, none.files);
    EXPECT_EQ(with.random, none.random);
    EXPECT_TRUE(with.asides.empty());
    // Its lines are the 16 fields of a normal game.
    EXPECT_EQ(with.history.find(kPractice), std::string::npos);
    long rows = 0;
    EXPECT_EQ(history::readHistory(with.history, [&](const history::Row& r) { rows += !r.practice; }).damaged, 0);
    EXPECT_EQ(rows, 16 + 16);
}

// A practice round's lines carry Round after Outcome, appended to a file
// whose header has 16 columns, which then reads whole.  Only the child
// whose sheet took facts of its own practised: the other child's lines are
// a normal game's, which his figures count as one, while the duel is left
// out of both records; the title says it while either practises.  A normal
// game's lines in a new file come under a header that names Runde.
TEST(PracticeRounds, APracticeRoundsLinesCarryTheirRound) {
    Game s;
    s.players = 2;
    // Otto, who plays first, has no facts; Anna has.
    s.name1 = "Otto";
    s.name2 = "Anna";
    s.ops1 = "+-";
    s.ops2 = "+-:*";
    s.history = kAnna;
    const Played on = play(s, [] { scriptGameAndLeave(); });
    ASSERT_EQ(on.code, 0);
    ASSERT_EQ(on.history.rfind(kAnna, 0), 0u);  // the old header and lines as they were
    const std::string added = on.history.substr(kAnna.size());
    // 0 to 0 is a draw; Otto's four lines first, then Anna's, which say what
    // her game was.
    size_t lines = 0;
    for (size_t at = 0, end; (end = added.find("\r\n", at)) != std::string::npos; at = end + 2, ++lines) {
        const std::string ending = lines < 4 ? ";unentschieden\r\n" : ";unentschieden;" + kPractice + "\r\n";
        EXPECT_EQ(added.substr(end + 2 - ending.size(), ending.size()), ending) << added.substr(at, end - at);
    }
    EXPECT_EQ(lines, 8u);
    std::vector<history::Row> rows;
    history::Gatherer gatherer;
    const auto counts = history::readHistory(on.history, [&](const history::Row& r) {
        rows.push_back(r);
        gatherer.add(r);
    });
    EXPECT_EQ(counts.damaged, 0);
    ASSERT_EQ(rows.size(), 16u + 8u);
    for (size_t i = 16; i < rows.size(); ++i) EXPECT_EQ(rows[i].practice, i >= 20) << i;
    EXPECT_EQ(rows[20].name, "Anna");
    EXPECT_EQ(rows[20].first, 3);
    EXPECT_EQ(rows[20].second, 4);
    EXPECT_EQ(rows[20].outcome, Outcome::Draw);
    const std::string round =
        "\xC3\x9C"
        "bungsrunde";
    EXPECT_EQ(on.subtitles, (std::vector<std::string>{round, "", round, ""}));
    std::map<std::string, const history::ChildFigures*> children;
    for (const history::ChildFigures* c : gatherer.finish()) children[c->name] = c;
    ASSERT_EQ(children.size(), 2u);
    const history::ChildFigures& otto = *children.at("Otto");
    EXPECT_EQ(otto.games, 1);
    EXPECT_EQ(otto.practiceRounds, 0);
    EXPECT_EQ(otto.lastTen().total, 4);
    EXPECT_EQ(otto.normalGames().total, 4);
    EXPECT_TRUE(otto.duels.empty());
    EXPECT_EQ(children.at("Anna")->practiceRounds, 1);
    EXPECT_TRUE(children.at("Anna")->duels.empty());

    s.practice = false;
    s.history.clear();
    const Played fresh = play(s, [] { scriptGameAndLeave(); });
    EXPECT_EQ(fresh.history.rfind("\xEF\xBB\xBFSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;"
                                  "Zahl1;Zahl2;Ergebnis;Eingabe;Richtig;Sekunden;Ausgang;Runde\r\n",
                                  0),
              0u);
    EXPECT_EQ(fresh.history.find(kPractice), std::string::npos);
    EXPECT_EQ(history::readHistory(fresh.history, [](const history::Row&) {}).rows, 8);
}

// A new child's first practice round has nothing to practise; its missed
// tasks are added as they are written, and the next round asks them (those
// in the range the game deals), without the history being read again: a
// history put in place meanwhile is not seen until the next start.
TEST(PracticeRounds, EachGamesLinesJoinTheFactsAsTheyAreWritten) {
    Game s;
    s.name1 = "Lena";
    const auto script = [] { scriptGameAndLeave(); };
    const Played on = play(s, script), off = play(without(s), script);
    ASSERT_EQ(on.code, 0);
    ASSERT_EQ(on.fields.size(), 2u);
    expectSlots(on.fields[0].tasks, off.fields[0].tasks, 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(on.fields[0].subtitle, "");
    // The pickers dealt 15 + 50, 89 - 77, 16 : 1 and 10 * 12, all missed;
    // 120 is more than the maximum, so the slot of "*" is the picker's.
    EXPECT_EQ(off.fields[0].tasks[0].displayText + off.fields[0].tasks[3].displayText, "15+5010*12");
    expectSlots(on.fields[1].tasks, off.fields[1].tasks, 0,
                {Slot{15, 50, "15+50"}, Slot{89, 77, "89-77"}, Slot{16, 1, "16:1"}, std::nullopt});
    EXPECT_EQ(on.fields[1].subtitle,
              "\xC3\x9C"
              "bungsrunde");

    Game replaced = s;
    replaced.name1 = "Anna";
    replaced.history = kAnna;
    replaced.atFirstField = [] {
        std::FILE* f = std::fopen(history::kHistoryFile, "wb");
        const std::string other = historyOf(
            {{1, "Anna", '+', 9, 9, 18, false}, {2, "Anna", '+', 9, 9, 18, false}, {3, "Anna", '+', 9, 9, 18, false}});
        std::fwrite(other.data(), 1, other.size(), f);
        std::fclose(f);
    };
    const Played again = play(replaced, script), plain = play(without(replaced), script);
    ASSERT_EQ(again.fields.size(), 2u);
    // Missed once more: 3 + 4 three times, 13 - 5, 56 : 7 and 8 * 7 twice.
    for (const auto& field : again.fields)
        expectSlots(field.tasks, plain.fields[0].tasks, 0,
                    {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{56, 7, "56:7"}, Slot{8, 7, "8*7"}});
}

// What keeps the facts away never stops a game: the slots keep the
// pickers' numbers, and the reason is said once, beside the picture.
TEST(PracticeRounds, AHistoryThatCannotBeReadLeavesThePickersNumbers) {
    struct Case {
        const char* what;
        std::function<void(ScratchDir&)> prepare;
        std::string said;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](ScratchDir& d) {
             fs::remove(d.path() / history::kHistoryFile);
             fs::create_directory(d.path() / history::kHistoryFile);
         },
         "Der Verlauf kann nicht gelesen werden (ist ein Ordner, keine Datei): die \xC3\x9C"
         "bungsrunden haben keine Fehler zum \xC3\x9C"
         "ben, die Aufgaben sind die gewohnten."},
        {"switched off", [](ScratchDir& d) { d.write(history::kHistoryOffMarker, ""); },
         "Der Verlauf ist ausgeschaltet (verlauf.aus): die \xC3\x9C"
         "bungsrunden haben keine Fehler zum \xC3\x9C"
         "ben, die Aufgaben sind die gewohnten."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game s;
        s.history = kAnna;
        const auto script = [] { scriptGameAndLeave(); };
        const Played on = play(s, script, c.prepare), off = play(without(s), script, c.prepare);
        ASSERT_EQ(on.code, 0);
        ASSERT_EQ(on.fields.size(), 2u);
        for (size_t f = 0; f < 2; ++f)
            expectSlots(on.fields[f].tasks, off.fields[f].tasks, 0,
                        {std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        EXPECT_EQ(std::count(on.asides.begin(), on.asides.end(), c.said), 1);
        EXPECT_EQ(std::count(off.asides.begin(), off.asides.end(), c.said), 0);
        EXPECT_TRUE(on.subtitles.empty());
    }
}

// Damaged lines cost only themselves: the good lines' facts are dealt, and
// the count is said once.
TEST(PracticeRounds, DamagedLinesAreLeftOutAndSaidOnce) {
    Game s;
    s.history = kAnna + "kaputt\r\n" + line({13, "Anna", '+', 3, 4, 7, false}).substr(0, 40);
    const auto script = [] { scriptGameAndLeave(); };
    const Played on = play(s, script), off = play(without(s), script);
    expectSlots(on.dealt(), off.dealt(), 0,
                {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{56, 7, "56:7"}, Slot{8, 7, "8*7"}});
    EXPECT_EQ(std::count(on.asides.begin(), on.asides.end(),
                         "Der Verlauf hat 2 besch\xC3\xA4"
                         "digte Zeilen; die \xC3\x9C"
                         "bungsrunden lassen sie aus."),
              1);
}

// A history the player may not read: in a child running as an unprivileged
// user, so that the test keeps its rights.
TEST(PracticeRounds, AHistoryWithoutPermissionLeavesThePickersNumbers) {
    uid_t user = ::geteuid();
    if (user == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no unprivileged user to play as";
        user = nobody->pw_uid;
    }
    const std::string said =
        "Der Verlauf kann nicht gelesen werden (keine Berechtigung): die \xC3\x9C"
        "bungsrunden haben keine Fehler zum \xC3\x9C"
        "ben, die Aufgaben sind die gewohnten.";
    Game s;
    s.history = kAnna;
    const auto script = [] { scriptGameAndLeave(); };
    const Played off = play(without(s), script);
    // The child's folder inside this one, which this process removes.
    const ScratchDir outer;
    ::chmod(outer.path().c_str(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", outer.path().c_str(), 1);
        const auto prepare = [&](ScratchDir& d) {
            ::chmod(d.path().c_str(), 0777);
            for (const auto& e : fs::directory_iterator(d.path())) ::chmod(e.path().c_str(), 0644);
            ::chmod((d.path() / history::kHistoryFile).c_str(), 0);
            if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(3);
        };
        const Played on = play(s, script, prepare);
        bool same = on.fields.size() == 2;
        for (size_t i = 0; same && i < 8; ++i) same = on.dealt()[i].displayText == off.dealt()[i].displayText;
        ::_exit(!same ? 1 : std::count(on.asides.begin(), on.asides.end(), said) != 1 ? 2 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: other tasks than the pickers', 2: the reason not said once";
}

// The page's switch is asked before every game: off after the first field,
// the next game is the pickers'; on after it, the next is a practice round.
TEST(PracticeRounds, ThePagesSwitchCountsFromTheNextGame) {
    const auto script = [] { scriptGameAndLeave(); };
    Game s;
    s.history = kAnna;
    s.practice = false;
    const Played plain = play(s, script);
    const std::vector<std::optional<Slot>> anna = {Slot{3, 4, "3+4"}, Slot{13, 5, "13-5"}, Slot{56, 7, "56:7"},
                                                   Slot{8, 7, "8*7"}};
    const std::vector<std::optional<Slot>> picked(4);

    s.atFirstField = [] { hl::askPracticeRounds(false); };
    const Played switchedOff = play(s, script, [](ScratchDir&) { hl::askPracticeRounds(true); });
    ASSERT_EQ(switchedOff.fields.size(), 2u);
    expectSlots(switchedOff.fields[0].tasks, plain.fields[0].tasks, 0, anna);
    expectSlots(switchedOff.fields[1].tasks, plain.fields[1].tasks, 0, picked);
    EXPECT_EQ(switchedOff.fields[1].subtitle, "");

    s.atFirstField = [] { hl::askPracticeRounds(true); };
    const Played switchedOn = play(s, script);
    ASSERT_EQ(switchedOn.fields.size(), 2u);
    expectSlots(switchedOn.fields[0].tasks, plain.fields[0].tasks, 0, picked);
    // The first game's misses are in the file by then, the newest: 3 + 4
    // the third time, its 89 - 77 and 16 : 1 before Anna's older misses,
    // and 8 * 7, missed twice before.
    expectSlots(switchedOn.fields[0].tasks, plain.fields[0].tasks, 0,
                {std::nullopt, Slot{89, 77, "89-77"}, Slot{16, 1, "16:1"}, std::nullopt});
    expectSlots(switchedOn.fields[1].tasks, plain.fields[1].tasks, 0,
                {Slot{3, 4, "3+4"}, Slot{89, 77, "89-77"}, Slot{16, 1, "16:1"}, Slot{8, 7, "8*7"}});
}
}  // namespace
}  // namespace vp::test

namespace vp::test {
namespace {

// The page's game asks its report module in text; the answers are what the
// program's own book gives: Anna's due facts, the damaged line's note,
// a game's lines added, an unknown child none.
TEST(PracticeRounds, ThePagesQuestionsGetTheBooksAnswers) {
    hl::start();
    ScratchDir dir;
    dir.write(history::kHistoryFile, kAnna + "kaputt\r\n");
    history::PracticeBook book;
    std::string note;
    namespace pp = page_practice;
    std::string said;
    EXPECT_TRUE(pp::openAnswer(pp::answer(book, note, pp::openQuestion()), said));
    const std::string damaged =
        "Der Verlauf hat 1 besch\xC3\xA4"
        "digte Zeile; die \xC3\x9C"
        "bungsrunden lassen sie aus.";
    EXPECT_EQ(said, damaged);
    // Asked again, the module reads nothing more and says the same.
    EXPECT_TRUE(pp::openAnswer(pp::answer(book, note, pp::openQuestion()), said));
    EXPECT_EQ(said, damaged);
    auto due = [&](const std::string& name, std::int16_t max) {
        std::string out;
        for (const history::TaskAsked& t : pp::dueAnswer(pp::answer(book, note, pp::dueQuestion(name, max))))
            out += std::to_string(t.first) + t.op + std::to_string(t.second) + " ";
        return out;
    };
    // Two misses each, 7 * 8 the newer; then one each, newest first.
    EXPECT_EQ(due("Anna", 100), "8*7 3+4 56:7 13-5 5+6 2+9 17-9 ");
    EXPECT_EQ(due("Anna", 20), "3+4 13-5 5+6 2+9 17-9 ");
    EXPECT_EQ(due("Otto", 100), "");
    history::Row r;
    r.game = "S-20261225-120000-00000001";
    r.date = "2026-12-25T12:00:00+01:00";
    r.name = "Anna";
    r.op = '-';
    r.first = 19;
    r.second = 9;
    r.result = 10;
    r.practice = true;
    (void)pp::answer(book, note, pp::addQuestion({r, r}));
    EXPECT_EQ(due("Anna", 20), "19-9 3+4 13-5 5+6 2+9 17-9 ");
}

}  // namespace
}  // namespace vp::test

namespace vp::test {
namespace {

// Mia's week of 02.03.2026 (KW 10): a normal game of "+", 3 + 4 wrong and
// three right; two practice rounds, 3 + 4 right and three wrong each; a
// practice round against Leo, who had nothing to practise: no duel, for
// either of them, but a normal game of Leo's.  Then KW 11 (09.03.): a
// practice round with 3 + 4 right, its third right in a row, and a normal
// duel with Leo, all right.
std::string practisedHistory() {
    const std::string head = kOldHeader;
    auto game = [](int day, int hour, const std::string& name, const std::string& opponent, const char* outcome,
                   bool practice, std::initializer_list<std::array<int, 3>> tasks, int player = 1) {
        char id[40], date[40];
        std::snprintf(id, sizeof id, "S-202603%02d-%02d0000-%08x", day, hour, day * 100 + hour);
        std::snprintf(date, sizeof date, "2026-03-%02dT%02d:00:00+01:00", day, hour);
        std::string out;
        int task = 0;
        for (const auto& [a, b, right] : tasks) {
            out += std::string(id) + ";" + date + ";" + std::to_string(player) + ";" + std::to_string(++task) + ";" +
                   name + ";" + opponent + ";20;N;+;" + std::to_string(a) + ";" + std::to_string(b) + ";" +
                   std::to_string(a + b) + ";" + (right ? std::to_string(a + b) : std::string()) + ";" +
                   std::to_string(right) + ";1,0;" + outcome + (practice ? ";" + kPractice : std::string()) + "\r\n";
        }
        return out;
    };
    return head +                                                                                       //
           game(2, 10, "Mia", "", "verloren", false, {{3, 4, 0}, {5, 5, 1}, {2, 2, 1}, {6, 1, 1}}) +    //
           game(3, 10, "Mia", "", "verloren", true, {{3, 4, 1}, {9, 9, 0}, {1, 1, 0}, {8, 8, 0}}) +     //
           game(4, 10, "Mia", "Leo", "verloren", true, {{3, 4, 1}, {9, 9, 0}, {1, 1, 0}, {8, 8, 0}}) +  //
           game(4, 10, "Leo", "Mia", "gewonnen", false, {{4, 4, 1}}, 2) +                               //
           game(9, 10, "Mia", "", "verloren", true, {{3, 4, 1}, {9, 9, 0}, {1, 1, 0}, {8, 8, 0}}) +     //
           game(10, 10, "Mia", "Leo", "gewonnen", false, {{7, 7, 1}}) +                                 //
           game(10, 10, "Leo", "Mia", "verloren", false, {{6, 6, 0}}, 2);
}

TEST(PracticeReport, TheSharesLeavePracticeRoundsOutAndTheFactsTakeThemIn) {
    history::Gatherer gatherer;
    const auto counts = history::readHistory(practisedHistory(), [&](const history::Row& r) { gatherer.add(r); });
    ASSERT_EQ(counts.damaged, 0);
    const history::ChildFigures *mia = nullptr, *leo = nullptr;
    for (const history::ChildFigures* c : gatherer.finish()) (c->name == "Mia" ? mia : leo) = c;
    ASSERT_NE(mia, nullptr);
    ASSERT_NE(leo, nullptr);
    EXPECT_EQ(mia->games, 5);
    EXPECT_EQ(mia->practiceRounds, 3);
    // The shares of "+": the normal games' five tasks, four right.
    EXPECT_EQ(mia->operations[0].total, 5);
    EXPECT_EQ(mia->operations[0].right, 4);
    EXPECT_EQ(mia->lastTen().total, 5);
    EXPECT_EQ(mia->lastTen().right, 4);
    const int kw10 = history::daysFromCivil(2026, 3, 2), kw11 = history::daysFromCivil(2026, 3, 9);
    ASSERT_EQ(mia->weeks.size(), 2u);
    EXPECT_EQ(mia->weeks.at(kw10).games, 3);
    EXPECT_EQ(mia->weeks.at(kw10).practiceRounds, 2);
    EXPECT_EQ(mia->weeks.at(kw10).operations[0].total, 4);
    EXPECT_EQ(mia->weeks.at(kw10).operations[0].right, 3);
    EXPECT_EQ(mia->weeks.at(kw11).practiceRounds, 1);
    EXPECT_EQ(mia->weeks.at(kw11).operations[0].total, 1);
    // Every task counts among the tasks, and in the facts: 3 + 4 met four
    // times, missed once, learnt on 09.03. by the practice rounds' rights.
    EXPECT_EQ(mia->all.total, 17);
    const history::Fact* f = mia->fact('+', 3, 4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->share.total, 4);
    EXPECT_EQ(f->misses, 1);
    EXPECT_TRUE(f->learnt());
    EXPECT_EQ(f->learntDay, kw11);
    ASSERT_EQ(mia->learntFacts().size(), 1u);
    EXPECT_EQ(mia->learntFacts()[0], f);
    EXPECT_EQ(mia->fact('+', 9, 9)->misses, 3);
    // The duel: the normal one alone, the same for both.
    ASSERT_EQ(mia->duels.size(), 1u);
    EXPECT_EQ(mia->duels.at("Leo").won, 1);
    EXPECT_EQ(mia->duels.at("Leo").lost + mia->duels.at("Leo").draws, 0);
    ASSERT_EQ(leo->duels.size(), 1u);
    EXPECT_EQ(leo->duels.at("Mia").lost, 1);
    EXPECT_EQ(leo->duels.at("Mia").won + leo->duels.at("Mia").draws, 0);
    // Leo's two games were normal ones, one of two tasks right.
    EXPECT_EQ(leo->practiceRounds, 0);
    EXPECT_EQ(leo->lastTen().total, 2);
    EXPECT_EQ(leo->lastTen().right, 1);

    platform::Utf8 page;
    history::ReportRequest request;
    request.name = "Mia";
    request.today = history::daysFromCivil(2026, 3, 11);
    ASSERT_TRUE(history::makeReport(practisedHistory(), request, page));
    const std::string& html = page.bytes();
    for (const std::string& want : {
             std::string("2 Spiele und 3 \xC3\x9C"
                         "bungsrunden an 5 Tagen"),
             std::string("<th>\xC3\x9C"
                         "bungsrunden</th>"),
             std::string("Gelernt: einmal falsch, jetzt sicher"),
             std::string("<td class=\"l\">3\xC2\xA0+\xC2\xA0"
                         "4</td><td>1</td><td class=\"l\">KW\xC2\xA0"
                         "11, 09.03.2026</td>"),
             std::string("Noch zu \xC3\xBC"
                         "ben: 3 Aufgaben"),
             std::string("bungsrunden fragen nur, was ein Kind falsch hatte"),
         })
        EXPECT_NE(html.find(want), std::string::npos) << want;
}

// Twelve tasks of "+", all right, in normal games, then a practice round
// with 7 + 8 wrong: the normal games had no slip, so nothing is hardest.
TEST(PracticeReport, APracticeRoundsSlipMakesNothingHardest) {
    std::string history = kOldHeader;
    for (int i = 0; i < 12; ++i) history += line({1 + i / 4, "Ida", '+', i, 1, i + 1, true}, 1 + i % 4);
    std::string practised = line({4, "Ida", '+', 7, 8, 15, false});
    practised.insert(practised.size() - 2, ";" + kPractice);
    history += practised;
    history::Gatherer gatherer;
    ASSERT_EQ(history::readHistory(history, [&](const history::Row& r) { gatherer.add(r); }).damaged, 0);
    const std::vector<const history::ChildFigures*> children = gatherer.finish();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->all.total, 13);
    EXPECT_EQ(children[0]->hardest().kind, history::Hardest::Kind::AllRight);
    platform::Utf8 html;
    history::ReportRequest request;
    request.name = "Ida";
    request.today = history::daysFromCivil(2026, 3, 11);
    ASSERT_TRUE(history::makeReport(history, request, html));
    EXPECT_NE(html.bytes().find("keine \u2014 alles sicher"), std::string::npos);
    EXPECT_EQ(html.bytes().find("nur bei"), std::string::npos);
}

}  // namespace
}  // namespace vp::test

namespace vp::test {
namespace {

// Another device's history under the old header: a normal game's line of 16
// fields and a practice round's of 17.  Gathered, each line keeps its own
// fields; forgetting another child keeps both byte for byte.
TEST(PracticeLines, ImportAndForgetKeepEachLinesOwnFields) {
    const std::string normal = line({1, "Anna", '+', 3, 4, 7, false});
    std::string practised = line({2, "Anna", '*', 8, 7, 56, true});
    practised.insert(practised.size() - 2, ";" + kPractice);
    const std::string other = line({3, "Otto", '-', 9, 4, 5, false});
    const std::string source = kOldHeader + normal + practised + other;

    history::Merge merge;
    merge.know([](const auto& piece) { piece(std::string_view()); });
    history::MergeCounts counts;
    std::string merged;
    ASSERT_TRUE(merge.add([&](const auto& piece) { piece(source); }, counts,
                          [&](std::string_view bytes) {
                              merged += bytes;
                              return true;
                          }));
    EXPECT_EQ(counts.added, 3);
    EXPECT_EQ(merged, history::headerLine().bytes() + normal + practised + other);

    history::ForgetCounts forgot;
    EXPECT_EQ(history::forgetInHistory(source, "Otto", forgot), kOldHeader + normal + practised);
    EXPECT_EQ(forgot.own, 1);
    std::vector<bool> rounds;
    history::readHistory(merged, [&](const history::Row& r) { rounds.push_back(r.practice); });
    EXPECT_EQ(rounds, (std::vector<bool>{false, true, false}));
}

// With speech on, a practice round's field says so after its name.
TEST(PracticeRounds, APracticeRoundIsSaid) {
    Game s;
    s.history = kAnna;
    const Played on = play(
        s, [] {}, [](ScratchDir&) { setAccessModes({.keyboard = false, .speech = true}); });
    std::vector<std::string> said;
    for (const hl::Said& x : hl::said()) said.push_back(x.text);
    const auto field = std::find(said.begin(), said.end(), "Rechenfeld");
    ASSERT_NE(field, said.end());
    ASSERT_NE(field + 1, said.end());
    EXPECT_EQ(field[1],
              "\xC3\x9C"
              "bungsrunde");
}

}  // namespace
}  // namespace vp::test
