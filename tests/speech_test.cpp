// What the game says: a task as its box asks it in each task mode, and
// every text of one whole game played with the keys and speech alone,
// against a list written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/spoken.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Speaker and task come from indexes counted from 0: player 0 is said as "Anna" and task 1 as
// "Aufgabe 2". The operator is handed to taskQuestion separately from the task's numbers.
TEST(Spoken, ATaskAsItsBoxAsksItInEachMode) {
    struct Case {
        const char* mode;
        char op;
        int a, b, result, answer;
        const char* said;
    };
    // The mode picks which number is replaced by "wie viel": the result in N, the first operand in
    // L1, the second in L2. For 7 * 8 = 56, L1 therefore says "wie viel mal 8 gleich 56?". An
    // answer of 0 counts as nothing entered and adds no words, while the 4 in the last case is
    // read back after the question.
    const Case cases[] = {
        {"N", '*', 7, 8, 56, 0, "Anna, Aufgabe 2: 7 mal 8 gleich wie viel?"},
        {"L1", '*', 7, 8, 56, 0, "Anna, Aufgabe 2: wie viel mal 8 gleich 56?"},
        {"L2", '*', 7, 8, 56, 0, "Anna, Aufgabe 2: 7 mal wie viel gleich 56?"},
        {"N", ':', 56, 8, 7, 0, "Anna, Aufgabe 2: 56 geteilt durch 8 gleich wie viel?"},
        {"N", '-', 9, 4, 5, 0, "Anna, Aufgabe 2: 9 minus 4 gleich wie viel?"},
        {"L2", '+', 9, 4, 13, 4, "Anna, Aufgabe 2: 9 plus wie viel gleich 13? Eingegeben: 4."},
    };
    for (const Case& c : cases) {
        GameState g = defaultState();
        g.settings.taskMode = c.mode;
        Task& t = g.sheets[0][1];
        t.firstOperand = static_cast<std::int16_t>(c.a);
        t.secondOperand = static_cast<std::int16_t>(c.b);
        t.result = static_cast<std::int16_t>(c.result);
        t.answer = static_cast<std::int16_t>(c.answer);
        EXPECT_EQ(spoken::taskQuestion(g, 0, 1, c.op), c.said) << c.mode << " " << c.op;
    }
}

TEST(Spoken, NamesAndTheSetupsValuesInPlainWords) {
    // The name goes in as the code page byte 0x81 and comes out as the letter ü in UTF-8, so
    // spoken text is already converted when it leaves these functions.
    EXPECT_EQ(spoken::won("J\x81rgen"), "Jürgen hat gewonnen.");
    EXPECT_EQ(spoken::setupChosen(6, ":*"), "Aufgaben Spieler 2: geteilt durch und mal");
    // A value holding a sign that is not an operation counts as no choice, even though it also
    // holds a plus.
    EXPECT_EQ(spoken::setupChosen(1, "+x"), "Aufgaben Spieler 1: nichts gewählt");
    EXPECT_EQ(spoken::setupOption(2, "1", false), "Melodien-Anzahl, eine");
    EXPECT_EQ(spoken::setupOption(8, "L2", true), "Rechenart, zweite Zahl gesucht, gewählt");
    EXPECT_EQ(spoken::setupArrow(7, true), "Pfeil rechts, Hintergrund");
    EXPECT_EQ(spoken::hint(7), "");
}

// The game of e2e/spoken_game.txt: its keys scripted, what it says in
// order.
std::vector<std::string> scriptTheSpokenGame() {
    // If the script cannot be opened, the loop never runs and the list comes back empty. The
    // caller's check on the number of sentences stops the test before the program starts.
    std::ifstream in(VP_SOURCE_DIR "/e2e/spoken_game.txt");
    std::vector<std::string> said;
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        const std::string verb = line.substr(0, blank), rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        // A verb without a number means one press, so "tab" presses once and "tab 3" three times.
        // For "say", "key" and "type" the count is worked out but not used.
        const int count = rest.empty() ? 1 : std::atoi(rest.c_str());
        if (verb == "say") {
            said.push_back(rest);
        } else if (verb == "tab" || verb == "back") {
            for (int i = 0; i < count; ++i) {
                if (verb == "tab") hl::pressKey("Tab");
                else hl::pressShifted("Tab");
            }
        } else if (verb == "space") {
            // The number after "space" is not a repeat count: the key is pressed once and the
            // number is passed on as pressKey's second argument.
            hl::pressKey(" ", rest.empty() ? -1 : count);
        } else if (verb == "key") {
            hl::pressKey(rest);
        } else if (verb == "type") {
            // The text is split byte by byte, so it can only hold characters that are one byte
            // long in the script file.
            for (char c : rest) hl::pressKey(std::string(1, c));
        } else {
            // An unknown verb fails the test but reading goes on. Blank lines and lines starting
            // with # are passed over.
            EXPECT_TRUE(verb.empty() || verb[0] == '#') << line;
        }
    }
    return said;
}

TEST(Spoken, AWholeGameByKeysAndSpeech) {
    hl::start();
    mouseButtonLatch = 0;
    setAccessModes({.keyboard = true, .speech = true});
    ScratchDir dir;
    dir.write(kSettingsFile, defaultDataFile(kSettingsFile));
    dir.write(kPlayersFile, defaultDataFile(kPlayersFile));
    dir.write(kFontFile, defaultDataFile(kFontFile));
    const std::vector<std::string> want = scriptTheSpokenGame();
    // With too few keys the run would end in an exception about the exhausted script, so a missing
    // or shortened script is caught here first.
    ASSERT_GT(want.size(), 70u);
    GameState g;
    g.practiceRounds = true;
    EXPECT_EQ(runProgram(g), 0);
    // Keys left over would mean that the program ended earlier than the script expects, even if
    // its exit code is 0.
    EXPECT_TRUE(hl::scriptEmpty());
    std::vector<std::string> said;
    for (const hl::Said& s : hl::said()) said.push_back(s.text);
    // The whole lists are compared, so a sentence that is missing, extra, repeated or out of order
    // fails.
    EXPECT_EQ(said, want);
    EXPECT_EQ(dir.read(kSettingsFile), "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nL1\r\n1\r\n");
}

}  // namespace
}  // namespace vp::test
