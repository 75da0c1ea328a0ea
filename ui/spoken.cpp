#include "ui/spoken.h"

#include "platform/platform.h"

namespace vp::spoken {

namespace {

std::string name(const Text& cp437) { return platform::utf8Text(cp437); }
std::string number(int n) { return numberText(n); }
std::string player(int p) { return "Spieler " + number(p); }

std::string operatorWord(char op) {
    switch (op) {
    case '+': return "plus";
    case '-': return "minus";
    case ':': return "geteilt durch";
    case '*': return "mal";
    default: return "";
    }
}

// "7 mal 8 gleich 56", any of the three numbers asked for ("wie viel").
std::string equation(const std::string& a, char op, const std::string& b, const std::string& result) {
    return a + " " + operatorWord(op) + " " + b + " gleich " + result;
}

const char* const kAsked = "wie viel";

// Words joined as a sentence lists them: "a, b und c".
std::string listed(const std::string* words, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i == 0 ? "" : i + 1 == n ? " und " : ", ") + words[i];
    return out;
}

const char* const kUnknown = "nichts gewählt";

}  // namespace

const char* const kTitle = "VIREZI-PLOXTER, der spannende Rechenwettkampf für zwei Personen. Weiter mit Taste.";
const char* const kField = "Rechenfeld";
const char* const kFarewell = "Bis zum nächsten Spiel!";

std::string errorScreen(const Text& message) {
    std::string said = name(message);
    for (char& c : said)
        if (c == '\n') c = ' ';
    return "VIREZI-PLOXTER kann nicht starten. " + said + ". Weiter mit Taste.";
}

std::string playerCountDialog(int chosen) {
    return "Bitte die Anzahl der Spieler markieren! Gewählt: " + number(chosen) + " Spieler.";
}

std::string playerCountChosen(int count) { return number(count) + " Spieler gewählt"; }

std::string nameEntry(int p, const Text& current) {
    return player(p) + ", gib nun deinen Vornamen ein!" +
           (current.empty() ? "" : " Eingegeben: " + name(current) + ".");
}

std::string maxNumberEntry(int p, const Text& current) {
    return player(p) + ", gib deine Maximalzahl ein!" + (current.empty() ? "" : " Eingegeben: " + current + ".");
}

const char* const kOnePlayer = "1 Spieler";
const char* const kTwoPlayers = "2 Spieler";
const char* const kLeave = "Beenden";
const char* const kSetup = "Setup";
const char* const kOk = "OK";
const char* const kHelp = "Hilfe";
const char* const kPlayers = "Spieler und Maximalzahlen";
const char* const kAllOk = "Alles OK";
const char* const kAbout = "Info";
const char* const kYes = "Ja";
const char* const kNo = "Nein";

std::string lamp(const GameState& g, int p, int task) {
    const std::string whose = g.playerCount == 2 ? name(g.playerNames[p]) + ", " : "";
    return "Lampe, " + whose + "Aufgabe " + number(task + 1);
}

std::string taskQuestion(const GameState& g, int p, int task, char op) {
    const Task& t = g.sheets[p][task];
    const Text& mode = g.settings.taskMode;
    const std::string a = mode == "L1" ? kAsked : number(t.firstOperand);
    const std::string b = mode == "L2" ? kAsked : number(t.secondOperand);
    const std::string result = mode == "N" ? kAsked : number(t.result);
    std::string said =
        name(g.playerNames[p]) + ", Aufgabe " + number(task + 1) + ": " + equation(a, op, b, result) + "?";
    if (t.answer > 0) said += " Eingegeben: " + number(t.answer) + ".";
    return said;
}

std::string typed(char c) { return name(Text(1, c)); }
std::string removed(char c) { return name(Text(1, c)) + " gelöscht"; }

void sayEdit(const Text& before, const Text& after) {
    if (after.size() == before.size() + 1 && after.starts_with(before)) platform::say(typed(after.back()));
    else if (before.size() == after.size() + 1 && before.starts_with(after)) platform::say(removed(before.back()));
}

const char* const kNameFirst = "Erst Namen eingeben!";
const char* const kNumberFirst = "Erst Zahlen eingeben!";

std::string hint(int code) {
    switch (code) {
    case 1: return "5 Stellen sind das Maximum deiner Eingabe.";
    case 2: return "Rechenbereich bis 10000, Eingabe bis 10000.";
    case 3: return "8 Stellen sind das Maximum deiner Eingabe.";
    case 4: return "Rechenbereich bis 10000, Eingabe bis 15000.";
    default: return "";
    }
}

std::string notSaved(const Text& fileName) { return name(fileName) + " nicht gespeichert!"; }

std::string confirmation(int kind) {
    const std::string lost = "Damit gehen bereits beantwortete Aufgaben verloren!";
    switch (kind) {
    case 1: return "PLOXTER wirklich beenden?";
    case 2: return lost;
    case 3:
        return lost +
               " Wechsel der Namen: Aktuelle Statistik wird auf 0 gesetzt. Wechsel der Spieleranzahl: Aktuelle "
               "Statistik wird auf 0 gesetzt. Wechsel der Maximalzahlen: Aktuelle Statistik wird belassen.";
    default: return "";
    }
}

const char* const kHelpPlayerCount =
    "Hilfe. Spieleranzahl. 1: Es wird alleine gespielt. 2: Es wird zu zweit gespielt."
    " Beenden: VIREZI-PLOXTER kann beendet werden. Setup: Rechenarten und Voreinstellungen werden eingestellt."
    " OK: Die Anzahl der Spieler ist richtig, 1 oder 2.";
const char* const kHelpNames =
    "Hilfe. Eingabebox Namen. Erlaubt sind die Buchstaben von a bis z und von A bis Z. Die Rücktaste löscht bereits "
    "eingegebene Buchstaben. Beenden: VIREZI-PLOXTER kann beendet werden. Setup: Rechenarten und Voreinstellungen "
    "werden eingestellt. OK: Mein eingegebener Name ist richtig.";
const char* const kHelpNumbers =
    "Hilfe. Eingabebox Zahlen. Erlaubt sind die Ziffern 0 bis 9 im Bereich von 0 bis 10000. Die Rücktaste löscht "
    "bereits eingegebene Zahlen. Beenden: VIREZI-PLOXTER kann beendet werden. Setup: Rechenarten und "
    "Voreinstellungen werden eingestellt. OK: Ja, ich will bis zu dieser Zahl rechnen, 1 bis 10000.";
const char* const kHelpInputBoxes =
    "Hilfe. Eingabeboxen. Erlaubt sind die Ziffern 0 bis 9 im Bereich von 0 bis 10000. Die Rücktaste löscht bereits "
    "eingegebene Zahlen. Linke Maustaste oder Eingabetaste: Die Eingaben werden angenommen und die nachfolgende "
    "Eingabebox wird angesprungen. Rechte Maustaste oder Escape: Die Eingaben werden angenommen und die folgende "
    "Eingabebox wird nicht angesprungen. Mit der Maus kann nun eine beliebige neue Box ausgesucht werden. Beenden: "
    "VIREZI-PLOXTER kann beendet werden. Setup: Rechenarten und Voreinstellungen werden eingestellt. Spieler und "
    "Maximalzahlen: Auswahl der Anzahl der Spieler und der Maximalzahlen. Alles OK: Das Rechenfeld wird verlassen. "
    "Wertung, Korrektur und Statistik werden gezeigt.";
const char* const kAboutBox = "VIREZI-PLOXTER Version 3.0. Freie Software unter GNU GPL, Version 3 oder neuer.";

std::string setupField(int k) {
    switch (k) {
    case 1: return "Aufgaben " + player(1);
    case 2: return "Melodien-Anzahl";
    case 3: return "Melodien";
    case 4: return "Korrektur";
    case 5: return "Statistik";
    case 6: return "Aufgaben " + player(2);
    case 7: return "Hintergrund";
    case 8: return "Rechenart";
    case 9: return "Schrift";
    default: return "";
    }
}

std::string setupValue(int k, const Text& value) {
    if (k == 1 || k == 6) {
        std::string words[4];
        size_t n = 0;
        for (char op : value) {
            if (n == 4 || operatorWord(op).empty()) return kUnknown;
            words[n++] = operatorWord(op);
        }
        return n ? listed(words, n) : kUnknown;
    }
    if (k == 2) return value == "1" ? "eine" : value == "all" ? "alle" : kUnknown;
    if (k == 3 || k == 4 || k == 5) return value == "an" || value == "aus" ? value : kUnknown;
    if (k == 8) {
        if (value == "L1") return "erste Zahl gesucht";
        if (value == "L2") return "zweite Zahl gesucht";
        if (value == "N") return "Ergebnis gesucht";
        return kUnknown;
    }
    return name(value);
}

std::string setupScreen(const GameState& g) {
    std::string said = "Setup.";
    for (int k : {1, 6, 2, 3, 4, 5, 8, 7, 9}) said += " " + setupChosen(k, g.settings.line(k - 1)) + ".";
    return said;
}

std::string setupOption(int k, const Text& value, bool chosen) {
    return setupField(k) + ", " + setupValue(k, value) + (chosen ? ", gewählt" : "");
}

std::string setupChosen(int k, const Text& value) { return setupField(k) + ": " + setupValue(k, value); }

std::string setupArrow(int k, bool right) {
    return std::string(right ? "Pfeil rechts, " : "Pfeil links, ") + setupField(k);
}

std::string won(const Text& n) { return name(n) + " hat gewonnen."; }
std::string lost(const Text& n) { return name(n) + " hat verloren."; }
const char* const kDraw = "Das ist ein Unentschieden.";

const char* const kCorrection = "Korrektur der fehlerhaften Aufgaben.";

std::string correctionPlayer(const Text& n, bool allRight) { return name(n) + (allRight ? ": alles richtig." : ":"); }

std::string correctionLine(int typedA, int typedB, int typedResult, int rightA, int rightB, int rightResult, char op) {
    return "Eingabe: " + equation(number(typedA), op, number(typedB), number(typedResult)) +
           ". Richtig: " + equation(number(rightA), op, number(rightB), number(rightResult)) + ".";
}

const char* const kSuperGrade = "Super, Note 1!";
const char* const kStatistics = "Statistik aller gerechneten Aufgaben.";

std::string statisticsPlayer(const Text& n, const Statistics& s) {
    return name(n) + ": Spiele " + number(s.games) + ", gewonnen " + number(s.won) + ", verloren " + number(s.lost) +
           ", unentschieden " + number(s.draws) + ", richtig gerechnete Aufgaben " + number(s.right) +
           ", falsch gerechnete Aufgaben " + number(s.wrong) + ".";
}

const char* const kPressAKey = "Weiter mit Taste.";

const char* const kPracticeRound = "Übungsrunde";

}  // namespace vp::spoken
