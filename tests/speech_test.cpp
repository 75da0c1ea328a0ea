// What the game says: a task as its box asks it in each task mode, and
// every text of one whole game played with the keys and speech alone,
// against a list written by hand.
#include <gtest/gtest.h>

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

TEST(Spoken, ATaskAsItsBoxAsksItInEachMode) {
    struct Case {
        const char* mode;
        char op;
        int a, b, result, answer;
        const char* said;
    };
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
    EXPECT_EQ(spoken::won("J\x81rgen"), "Jürgen hat gewonnen.");
    EXPECT_EQ(spoken::setupChosen(6, ":*"), "Aufgaben Spieler 2: geteilt durch und mal");
    EXPECT_EQ(spoken::setupChosen(1, "+x"), "Aufgaben Spieler 1: nichts gewählt");
    EXPECT_EQ(spoken::setupOption(2, "1", false), "Melodien-Anzahl, eine");
    EXPECT_EQ(spoken::setupOption(8, "L2", true), "Rechenart, zweite Zahl gesucht, gewählt");
    EXPECT_EQ(spoken::setupArrow(7, true), "Pfeil rechts, Hintergrund");
    EXPECT_EQ(spoken::hint(7), "");
}

// One player's game in the task mode "first number asked for", with the
// keyboard mode and speech on, by keys alone.
void scriptTheGame() {
    auto tabs = [](int n) {
        for (int i = 0; i < n; ++i) hl::pressKey("Tab");
    };
    auto backTabs = [](int n) {
        for (int i = 0; i < n; ++i) hl::pressShifted("Tab");
    };
    auto space = [](int gap = -1) { hl::pressKey(" ", gap); };
    auto keys = [](const char* k) { hl::typeText(k); };
    space();  // the title
    tabs(1);
    space();  // " 1 "
    tabs(4);
    space();  // " OK "
    keys("\b\b\b\bLea\r");
    keys("\b\b1\r");
    tabs(1);
    space();  // the first lamp
    keys("1\r1\r1\r20000\b\b\b\r");
    backTabs(2);
    space();       // " Alles OK "
    space(60000);  // the correction, once the melody is over
    space(1000);   // the statistics
    backTabs(4);
    space();  // " SETUP "
    tabs(1);
    space();  // " JA   "
    backTabs(4);
    space();  // the background's right arrow
    hl::extendedKey(scan::kRight);
    keys("\r");
    tabs(5);
    space();  // "?"
    space();  // ... closed
    tabs(1);
    space();  // " BEENDEN "
    tabs(1);
    space();  // " JA   "
}

TEST(Spoken, AWholeGameByKeysAndSpeech) {
    hl::start();
    mouseButtonLatch = 0;
    setAccessModes({.keyboard = true, .speech = true});
    ScratchDir dir;
    dir.write(kSettingsFile, "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nL1\r\n1\r\n");
    dir.write(kPlayersFile, " 20 \r\n 20 \r\n 2 \r\nAnna\r\nBen\r\n");
    dir.write(kFontFile, defaultDataFile(kFontFile));
    scriptTheGame();
    GameState g;
    EXPECT_EQ(runProgram(g), 0);
    EXPECT_TRUE(hl::scriptEmpty());
    std::vector<std::string> said;
    for (const hl::Said& s : hl::said()) said.push_back(s.text);
    const std::vector<std::string> want = {
        "VIREZI-PLOXTER, der spannende Rechenwettkampf für zwei Personen. Weiter mit Taste.",
        "Bitte die Anzahl der Spieler markieren! Gewählt: 2 Spieler.",
        "1 Spieler",
        "1 Spieler gewählt",
        "2 Spieler",
        "Beenden",
        "Setup",
        "OK",
        "Spieler 1, gib nun deinen Vornamen ein! Eingegeben: Anna.",
        "a gelöscht",
        "n gelöscht",
        "n gelöscht",
        "A gelöscht",
        "L",
        "e",
        "a",
        "Spieler 1, gib deine Maximalzahl ein! Eingegeben: 20.",
        "0 gelöscht",
        "2 gelöscht",
        "1",
        "Rechenfeld",
        "Lampe, Aufgabe 1",
        "Lea, Aufgabe 1: wie viel plus 1 gleich 2?",
        "1",
        "Lea, Aufgabe 2: wie viel minus 1 gleich 0?",
        "1",
        "Lea, Aufgabe 3: wie viel geteilt durch 1 gleich 1?",
        "1",
        "Lea, Aufgabe 4: wie viel mal 1 gleich 1?",
        "2",
        "0",
        "0",
        "0",
        "Rechenbereich bis 10000, Eingabe bis 15000.",
        "0 gelöscht",
        "0 gelöscht",
        "0 gelöscht",
        "Info",
        "Alles OK",
        "Lea hat verloren.",
        "Korrektur der fehlerhaften Aufgaben.",
        "Lea:",
        "Eingabe: 2 mal 1 gleich 1. Richtig: 1 mal 1 gleich 1.",
        "Weiter mit Taste.",
        "Statistik aller gerechneten Aufgaben.",
        "Lea: Spiele 1, gewonnen 0, verloren 1, unentschieden 0, richtig gerechnete Aufgaben 3, falsch gerechnete "
        "Aufgaben 1.",
        "Weiter mit Taste.",
        "Rechenfeld",
        "Info",
        "Alles OK",
        "Spieler und Maximalzahlen",
        "Setup",
        "Damit gehen bereits beantwortete Aufgaben verloren!",
        "Ja",
        "Setup. Aufgaben Spieler 1: plus, minus, geteilt durch und mal. Aufgaben Spieler 2: plus und minus. "
        "Melodien-Anzahl: alle. Melodien: an. Korrektur: an. Statistik: an. Rechenart: erste Zahl gesucht. "
        "Hintergrund: 2. Schrift: 1.",
        "Alles OK",
        "Pfeil rechts, Schrift",
        "Pfeil links, Schrift",
        "Pfeil rechts, Hintergrund",
        "Hintergrund: 3",
        "Hintergrund: 4",
        "Rechenfeld",
        "Lampe, Aufgabe 1",
        "Lampe, Aufgabe 2",
        "Lampe, Aufgabe 3",
        "Lampe, Aufgabe 4",
        "Hilfe",
        "Hilfe. Eingabeboxen. Erlaubt sind die Ziffern 0 bis 9 im Bereich von 0 bis 10000. Die Rücktaste löscht "
        "bereits eingegebene Zahlen. Linke Maustaste oder Eingabetaste: Die Eingaben werden angenommen und die "
        "nachfolgende Eingabebox wird angesprungen. Rechte Maustaste oder Escape: Die Eingaben werden angenommen und "
        "die folgende Eingabebox wird nicht angesprungen. Mit der Maus kann nun eine beliebige neue Box ausgesucht "
        "werden. Beenden: VIREZI-PLOXTER kann beendet werden. Setup: Rechenarten und Voreinstellungen werden "
        "eingestellt. Spieler und Maximalzahlen: Auswahl der Anzahl der Spieler und der Maximalzahlen. Alles OK: Das "
        "Rechenfeld wird verlassen. Wertung, Korrektur und Statistik werden gezeigt.",
        "Beenden",
        "PLOXTER wirklich beenden?",
        "Ja",
        "Bis zum nächsten Spiel!",
    };
    EXPECT_EQ(said, want);
    EXPECT_EQ(dir.read(kSettingsFile), "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n4\r\nL1\r\n1\r\n");
}

}  // namespace
}  // namespace vp::test
