/*
 * Turns the state of the screens into German sentences for speech output. Most functions only
 * build and return a text; EditEcho::sayChange is the one that speaks by itself. Names and other
 * texts of the game pass through name() to become UTF-8 before they are joined to the literals
 * here. Tables are indexed from code 1, and a code outside their range gives an empty text instead
 * of a read past the end.
 */
#include "ui/spoken.h"

#include <initializer_list>
#include <string_view>

#include "platform/platform.h"

namespace vp::spoken {

namespace {

using Parts = std::initializer_list<std::string_view>;

// The texts put together: one loop for all, rather than a chain of
// concatenations at every text.
std::string join(Parts parts) {
    // The parts are views, often into temporary strings that die at the end of the caller's full
    // expression. That is long enough for this loop, but a list kept in a variable and joined
    // later would dangle.
    std::string out;
    for (std::string_view p : parts) out += p;
    return out;
}

std::string name(const Text& cp437) { return platform::utf8Text(cp437).bytes(); }
std::string number(int n) { return numberText(n); }

// Returns null for an unknown sign, and a string_view must not be built from null, so callers test
// the result first.
const char* operatorWord(char op) {
    switch (op) {
    case '+': return "plus";
    case '-': return "minus";
    case ':': return "geteilt durch";
    case '*': return "mal";
    default: return nullptr;
    }
}

// "7 mal 8 gleich 56", any of the three numbers asked for ("wie viel").
std::string equation(std::string_view a, char op, std::string_view b, std::string_view result) {
    const char* word = operatorWord(op);
    // An unknown sign leaves its word out, giving "7", two blanks and "8" instead of failing.
    return join({a, " ", word ? word : "", " ", b, " gleich ", result});
}

const char* const kAsked = "wie viel";
const char* const kUnknown = "nichts gewählt";

// What a field holds when it opens, if anything.
std::string entered(const std::string& current) {
    // The leading blank lets the result follow a finished sentence directly, and an empty field
    // adds nothing at all.
    return current.empty() ? std::string() : join({" Eingegeben: ", current, "."});
}

}  // namespace

// Other files can link to these constants only because the header declares them extern; a
// namespace-level const is otherwise local to its file.
const char* const kTitle = "VIREZI-PLOXTER, der spannende Rechenwettkampf für zwei Personen. Weiter mit Taste.";
const char* const kField = "Rechenfeld";
const char* const kFarewell = "Bis zum nächsten Spiel!";

std::string errorScreen(const Text& message) {
    std::string said = name(message);
    // Line breaks become blanks so that the message runs on as one sentence. Working byte by byte
    // is sound in UTF-8, where no part of a longer character equals a line break.
    for (char& c : said)
        if (c == '\n') c = ' ';
    return join({"VIREZI-PLOXTER kann nicht starten. ", said, ". Weiter mit Taste."});
}

std::string playerCountDialog(int chosen) {
    return join({"Bitte die Anzahl der Spieler markieren! Gewählt: ", number(chosen), " Spieler."});
}

std::string playerCountChosen(int count) { return join({number(count), " Spieler gewählt"}); }

// The player number p is spoken as given, so it counts from 1 here, whereas lamp and taskQuestion
// take an index from 0.
std::string nameEntry(int p, const Text& current) {
    return join({"Spieler ", number(p), ", gib nun deinen Vornamen ein!", entered(name(current))});
}

// The entry is joined without name(), which suits digits, since they are the same bytes in UTF-8.
std::string maxNumberEntry(int p, const Text& current) {
    return join({"Spieler ", number(p), ", gib deine Maximalzahl ein!", entered(current)});
}

const char* const kPlayerCountName = "Anzahl der Spieler";
std::string nameEntryName(int p) { return join({"Vorname von Spieler ", number(p)}); }
std::string maxNumberEntryName(int p) { return join({"Maximalzahl von Spieler ", number(p)}); }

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

// Both p and task are indexes from 0. With two players, p = 1 named Tom and task = 2 give "Lampe,
// Tom, Aufgabe 3"; with any other player count the name is dropped.
std::string lamp(const GameState& g, int p, int task) {
    const std::string whose = g.playerCount == 2 ? name(g.playerNames[p]) + ", " : "";
    return join({"Lampe, ", whose, "Aufgabe ", number(task + 1)});
}

// The task mode picks which number is replaced by the question: L1 the first, L2 the second, N the
// result. With L2, 7, '*' and a result of 56 the question reads "7 mal wie viel gleich 56?". Any
// other mode would speak all three numbers and so give the answer away.
std::string taskQuestion(const GameState& g, int p, int task, char op) {
    const Task& t = g.sheets[p][task];
    const Text& mode = g.settings.taskMode;
    const std::string a = mode == "L1" ? kAsked : number(t.firstOperand);
    const std::string b = mode == "L2" ? kAsked : number(t.secondOperand);
    const std::string result = mode == "N" ? kAsked : number(t.result);
    // An answer of 0 counts as an empty box, as does a negative one, so nothing is announced as
    // entered.
    return join({name(g.playerNames[p]), ", Aufgabe ", number(task + 1), ": ", equation(a, op, b, result), "?",
                 entered(t.answer > 0 ? number(t.answer) : "")});
}

// A single character still goes through name(), because beyond ASCII it takes several bytes in
// UTF-8.
std::string typed(char c) { return name(Text(1, c)); }
std::string removed(char c) { return join({typed(c), " gelöscht"}); }

// Finds the change by comparing lengths with the remembered size_: one longer speaks the new last
// character, one shorter speaks the remembered last_ as deleted, and any other difference stays
// silent. Adding 1 to the new size, rather than taking 1 from size_, avoids unsigned wrap-around
// when the field was empty.
void EditEcho::sayChange(const Text& after) const {
    // An entry only ever adds or takes away at its end.
    if (after.size() == size_ + 1) platform::say(typed(after.back()));
    else if (after.size() + 1 == size_) platform::say(removed(last_));
}

const char* const kNameFirst = "Erst Namen eingeben!";
const char* const kNumberFirst = "Erst Zahlen eingeben!";

// The order must match the printed texts in the hint box, which passes one code to both tables.
std::string hint(int code) {
    static const char* const kHints[] = {
        "5 Stellen sind das Maximum deiner Eingabe.",
        "Rechenbereich bis 10000, Eingabe bis 10000.",
        "8 Stellen sind das Maximum deiner Eingabe.",
        "Rechenbereich bis 10000, Eingabe bis 15000.",
    };
    return code >= 1 && code <= 4 ? kHints[code - 1] : "";
}

std::string notSaved(const Text& fileName) { return join({name(fileName), " nicht gespeichert!"}); }

std::string confirmation(int kind) {
    static const char* const kQuestions[] = {
        "PLOXTER wirklich beenden?",
        "Damit gehen bereits beantwortete Aufgaben verloren!",
        "Damit gehen bereits beantwortete Aufgaben verloren! Wechsel der Namen: Aktuelle Statistik wird auf 0 "
        "gesetzt. Wechsel der Spieleranzahl: Aktuelle Statistik wird auf 0 gesetzt. Wechsel der Maximalzahlen: "
        "Aktuelle Statistik wird belassen.",
    };
    return kind >= 1 && kind <= 3 ? kQuestions[kind - 1] : "";
}

// The compiler joins adjacent literals with nothing between them, so every break in these help
// texts needs a blank on one side or two words run together.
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

// The numbers 1 to 9 follow the order of the settings lines, which setupScreen reads as line(k -
// 1), so reordering this table would attach names to the wrong values.
std::string setupField(int k) {
    static const char* const kFields[] = {"Aufgaben Spieler 1", "Melodien-Anzahl", "Melodien",
                                          "Korrektur",          "Statistik",       "Aufgaben Spieler 2",
                                          "Hintergrund",        "Rechenart",       "Schrift"};
    return k >= 1 && k <= 9 ? kFields[k - 1] : "";
}

// The field number k decides how a value is read. For the operations, "+-*" becomes "plus, minus
// und mal", while an empty list, an unknown sign or a fifth sign makes the whole value kUnknown.
std::string setupValue(int k, const Text& value) {
    if (k == 1 || k == 6) {
        // The operations as a sentence lists them: "a, b und c".
        std::string words;
        for (size_t i = 0; i < value.size(); ++i) {
            const char* word = operatorWord(value[i]);
            if (!word || i == 4) return kUnknown;
            // The test for the first sign comes before the test for the last, so a single sign
            // gets no " und " in front.
            words += join({i == 0 ? "" : i + 1 == value.size() ? " und " : ", ", word});
        }
        return words.empty() ? kUnknown : words;
    }
    if (k == 2) return value == "1" ? "eine" : value == "all" ? "alle" : kUnknown;
    if (k == 3 || k == 4 || k == 5) return value == "an" || value == "aus" ? value : kUnknown;
    if (k == 8) {
        if (value == "L1") return "erste Zahl gesucht";
        if (value == "L2") return "zweite Zahl gesucht";
        return value == "N" ? "Ergebnis gesucht" : kUnknown;
    }
    // The remaining fields, background and lettering among them, are spoken as stored, without a
    // check.
    return name(value);
}

std::string setupScreen(const GameState& g) {
    std::string said = "Setup.";
    // Spoken in an order of its own, with the tasks of both players (1 and 6) side by side.
    for (int k : {1, 6, 2, 3, 4, 5, 8, 7, 9}) said += join({" ", setupChosen(k, g.settings.line(k - 1)), "."});
    return said;
}

// For one choice among several: field 4 with "an" gives "Korrektur, an, gewählt" when chosen,
// where setupChosen gives "Korrektur: an".
std::string setupOption(int k, const Text& value, bool chosen) {
    return join({setupField(k), ", ", setupValue(k, value), chosen ? ", gewählt" : ""});
}

std::string setupChosen(int k, const Text& value) { return join({setupField(k), ": ", setupValue(k, value)}); }

std::string setupArrow(int k, bool right) { return join({right ? "Pfeil rechts, " : "Pfeil links, ", setupField(k)}); }

std::string won(const Text& n) { return join({name(n), " hat gewonnen."}); }
std::string lost(const Text& n) { return join({name(n), " hat verloren."}); }
const char* const kDraw = "Das ist ein Unentschieden.";

const char* const kCorrection = "Korrektur der fehlerhaften Aufgaben.";

// Without allRight the text ends in an open colon, ready for the correction lines to follow.
std::string correctionPlayer(const Text& n, bool allRight) {
    return join({name(n), allRight ? ": alles richtig." : ":"});
}

// Takes both equations in full, since the task mode decides which number was asked for. Typed 7,
// 8, 54 and right 7, 8, 56 with '*' give "Eingabe: 7 mal 8 gleich 54. Richtig: 7 mal 8 gleich 56."
std::string correctionLine(int typedA, int typedB, int typedResult, int rightA, int rightB, int rightResult, char op) {
    return join({"Eingabe: ", equation(number(typedA), op, number(typedB), number(typedResult)),
                 ". Richtig: ", equation(number(rightA), op, number(rightB), number(rightResult)), "."});
}

const char* const kSuperGrade = "Super, Note 1!";
const char* const kStatistics = "Statistik aller gerechneten Aufgaben.";

std::string statisticsPlayer(const Text& n, const Statistics& s) {
    return join({name(n), ": Spiele ", number(s.games), ", gewonnen ", number(s.won), ", verloren ", number(s.lost),
                 ", unentschieden ", number(s.draws), ", richtig gerechnete Aufgaben ", number(s.right),
                 ", falsch gerechnete Aufgaben ", number(s.wrong), "."});
}

const char* const kPressAKey = "Weiter mit Taste.";

const char* const kPracticeRound = "Übungsrunde";

}  // namespace vp::spoken
