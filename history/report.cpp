/*
 * Builds the parents' report as one German HTML page, by joining strings from small builders that
 * each return a piece of markup. makeReport feeds the history's rows to a Gatherer, takes the
 * finished figures of the children and writes the first page, then a summary page per child and,
 * unless a short report is asked for, the detail pages. The builders read the figures without
 * changing them and share no state beyond the constants and the style sheet. Text that comes from
 * outside, such as a child's name, has to be escaped where it enters the markup, because what the
 * builders return is joined as it is. The share and "am schwersten" texts can themselves hold
 * tags, so they must not be escaped again.
 */
#include "history/report.h"

#include <algorithm>
#include <functional>

#include "history/calendar.h"
#include "history/chart.h"
#include "history/figures.h"
#include "history/gatherer.h"
#include "history/page.h"
#include "history/practice.h"

namespace vp::history {

namespace {

// modesSection reads this with the same index as ChildFigures::modes, so the order here must
// follow that array; a swapped entry would put the counts beside the wrong kind of question.
constexpr const char* kModes[3] = {"Ergebnis gefragt", "erste Zahl gefragt", "zweite Zahl gefragt"};  // by Mode

// The facts most missed that the summary page lists.
constexpr size_t kSummaryFacts = 5;
// The facts the detail pages list.
constexpr size_t kListedFacts = 12;
// The weeks the summary page lists.
constexpr size_t kSummaryWeeks = 6;

// The class names tie this sheet to the builders below: cell and factTable write g, m, b, n, f and
// x, and a class renamed in one place alone loses its look silently. The sections child and detail
// each begin a new printed page. Below 40em the overview table is folded into blocks and its head
// moved out of sight, so each cell shows its data-label instead.
constexpr const char* kStyle = R"(
@page{size:A4;margin:14mm 13mm}
*{box-sizing:border-box}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;font-size:10.5pt;line-height:1.35;color:#1b1b1b;
margin:0 auto;padding:12px;max-width:62em;-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:1.6em;margin:0 0 .2em}
h2{font-size:1.35em;margin:0 0 .5em;padding-bottom:.1em;border-bottom:2px solid #1b1b1b}
h3{font-size:1.05em;margin:.9em 0 .3em}
p{margin:.3em 0 .5em}
table{border-collapse:collapse;margin:.2em 0 .5em}
th,td{border:1px solid #9a9a9a;padding:2px 7px;text-align:right;vertical-align:top}
th{background:#ececec;font-weight:bold}
.l{text-align:left}
.wide{overflow-x:auto;max-width:100%}
.block{break-inside:avoid;page-break-inside:avoid;margin-bottom:.7em}
.child,.detail{break-before:page;page-break-before:always}
svg{width:100%;height:auto;display:block}
svg text{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif}
.grid{display:grid;grid-template-columns:1fr 1fr;gap:0 1.4em}
.grid>*{min-width:0}
code{overflow-wrap:anywhere}
@media (max-width:44em){.grid{grid-template-columns:1fr}}
table.figures th{text-align:left;background:none;border:none;padding:1px 1em 1px 0;font-weight:normal;color:#444}
table.figures td{text-align:left;border:none;padding:1px 0}
table.facts th,table.facts td{width:2.6em;height:2.6em;padding:0;text-align:center;vertical-align:middle;font-size:11px;
line-height:1.1}
table.facts td .p,table.facts td .t{display:block;font-size:11px}
table.facts.task th,table.facts.task td{width:3.3em}
td.g{background:#d4edd4}td.m{background:#fbeab0}td.b{background:#f3c1c1}td.n{background:#fff;color:#5f5f5f}
td.g.f{background:#edf7ed}td.m.f{background:#fdf5d9}td.b.f{background:#f9e0e0}
td.x{border:none;background:none}
.few{color:#5f5f5f}
.quiet{color:#4a4a4a}
.off{border:2px solid #b26a00;padding:.3em .6em;font-weight:bold}
.note{color:#333;border-left:3px solid #9a9a9a;padding-left:.7em}
.legend span{margin-right:1.2em;white-space:nowrap}
.legend svg{display:inline;vertical-align:middle}.legend svg.line{width:34px}.legend svg.mark{width:12px}
@media (max-width:40em){
table.overview{border:none;width:100%}
table.overview thead{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)}
table.overview tbody,table.overview tr,table.overview td{display:block;width:auto}
table.overview tr{border:1px solid #9a9a9a;margin:0 0 .7em;padding:.2em 0}
table.overview td{border:none;text-align:left;padding:1px 8px;font-size:14px}
table.overview td::before{content:attr(data-label) ": ";font-weight:bold}
table.overview td.name{font-size:16px;font-weight:bold}
table.overview td.name::before{content:none}
}
@media print{body{padding:0;max-width:none}.wide{overflow:visible}
table.facts th,table.facts td{font-size:8pt}table.facts td .p,table.facts td .t{font-size:7pt}}
)";

// ------------------------------------------------------------ words

// A share as a percent; one resting on few tasks greyed, with its count.
std::string shareText(const Share& s) {
    // Without a single task there is no percentage to speak of, so an en dash stands in and
    // percent() is not asked.
    if (!s.total) return "\u2013";
    std::string percent = number(s.percent()) + "\u00A0%";
    if (s.total >= kFewTasks) return percent;
    // The count is shown in brackets as well as in the title, since a title cannot be read on
    // paper. The result is markup here, not plain text.
    return "<span class=\"few\" title=\"nur " + number(s.total) + (s.total == 1 ? " Aufgabe" : " Aufgaben") + "\">" +
           percent + " (" + number(s.total) + ")</span>";
}

// Uses a decimal comma: 74 tenths become "7,4". The value must not be negative, because the
// remainder would then carry its own minus sign; timesSection sorts negative values out first.
std::string tenthsText(int tenths) { return number(tenths / 10) + "," + number(tenths % 10); }

// "45 s", "12 min", "1 h 05 min".
std::string durationText(long tenths) {
    // Each unit is rounded half up before its limit is tested, so "60 s" or "60 min" cannot
    // appear: 594 tenths give 59 s, while 595 give 60 s and go on to read "1 min". In the same way
    // 3570 s round to 60 minutes and read "1 h 00 min".
    const long seconds = (tenths + 5) / 10;
    if (seconds < 60) return number(seconds) + "\u00A0s";
    const long minutes = (seconds + 30) / 60;
    if (minutes < 60) return number(minutes) + "\u00A0min";
    // The minutes after the hour are padded to two digits: 65 minutes leave "5", which becomes
    // "05".
    const std::string rest = number(minutes % 60);
    return number(minutes / 60) + "\u00A0h " + (rest.size() < 2 ? "0" : "") + rest + "\u00A0min";
}

// "heute", "gestern", "vor 5 Tagen"; nothing for a day after `today`
// (a clock that was wrong).
std::string daysAgo(int day, int today) {
    // Both values count days, so the difference is in calendar days, whatever the hour: a game
    // late last evening is "gestern" this morning.
    const int d = today - day;
    if (d < 0) return "";
    if (d == 0) return "heute";
    if (d == 1) return "gestern";
    return "vor " + number(d) + " Tagen";
}

// "gestern, 24.12.2026": the last game's day in words beside its date.
std::string lastPlayed(const ChildFigures& c, int today) {
    // For a day after today the words are empty; the comma then goes too, and the date stands
    // alone.
    const std::string words = daysAgo(c.latest.day, today);
    return (words.empty() ? "" : words + ", ") + dayText(c.latest.day);
}

// The singular is for exactly one; zero takes the plural, "0 Spiele".
std::string gamesText(long games) { return number(games) + (games == 1 ? " Spiel" : " Spiele"); }
std::string roundsText(long rounds) {
    return number(rounds) + (rounds == 1 ? " \u00DCbungsrunde" : " \u00DCbungsrunden");
}

// "12 Spiele", or with practice rounds "9 Spiele und 3 Übungsrunden".
std::string playedText(long games, long rounds) {
    // The games passed in include the practice rounds, so these are taken off before both are
    // named: 12 games with 3 rounds read as 9 and 3. Passing a count already without rounds would
    // subtract them twice.
    return rounds ? gamesText(games - rounds) + " und " + roundsText(rounds) : gamesText(games);
}

// Where a child practised: what its shares leave out.
constexpr const char* kWithoutRounds =
    "<p class=\"quiet\">\u00DCbungsrunden fragen nur, was ein Kind falsch hatte: sie z\u00E4hlen bei den Aufgaben und "
    "bei jeder einzelnen Aufgabe mit, nicht aber bei den Anteilen je Rechenart und Woche, den letzten 10 Spielen, "
    "\u201Eam schwersten\u201C und den Duellen.</p>";
std::string onDaysText(long days) { return "an " + number(days) + (days == 1 ? " Tag" : " Tagen"); }

// Expects the day number of the week's Monday. The label carries no year, so the callers put a
// date or a year beside it to tell the same week of two years apart.
std::string weekLabel(int monday) { return "KW\u00A0" + number(isoWeek(monday)); }

std::string taskText(char op, int first, int second) {
    return number(first) + "\u00A0" + operatorSign(op) + "\u00A0" + number(second);
}

// "am schwersten", in words.
std::string hardestText(const ChildFigures& c) {
    // Hardest decides the case and this only words it. The shares come from the child's operations
    // by the index Hardest names, so the two must use the same numbering.
    const Hardest h = c.hardest();
    switch (h.kind) {
    // The tasks of the normal games, which it speaks of.
    case Hardest::Kind::TooFew: return "noch zu wenig Aufgaben (" + number(c.normalGames().total) + ")";
    case Hardest::Kind::AllRight: return "keine \u2014 alles sicher";
    // The one operation with enough tasks is read from the first place without a test, so Hardest
    // has to fill in at least one operation for this kind.
    case Hardest::Kind::Only:
        return "nur bei " + operationHeading(h.operations[0]) +
               " genug Aufgaben: " + shareText(c.operations[h.operations[0]]);
    case Hardest::Kind::Lowest: break;
    }
    // Reached by Kind::Lowest alone. It may name several operations, and each is listed with its
    // own share, separated by commas.
    std::string out;
    for (int op : h.operations)
        out += (out.empty() ? "" : ", ") + operationHeading(op) + " (" + shareText(c.operations[op]) + ")";
    return out;
}

// A task as asked, with the child's answer in the place of the number asked.
std::string slipText(const WrongAnswer& w) {
    const TaskAsked& t = w.task;
    // An empty field is told apart by `answered`, not by the value of the answer, so a typed 0
    // still shows as 0.
    const std::string given = w.answered ? number(w.answer) : "(leer)";
    const std::string box = "\u25A1";
    const std::string sign = "\u00A0" + operatorSign(t.op) + "\u00A0";
    // The number asked is drawn as a box and the answer given follows an arrow: with the first
    // number asked in 7 · 8 = 56 and 6 typed, it reads "□ · 8 = 56 → 6". When the result was
    // asked, the task alone stands before the arrow. The last branch takes the remaining mode, the
    // second number.
    std::string asked;
    if (t.mode == Mode::Result) asked = number(t.first) + sign + number(t.second);
    else if (t.mode == Mode::First) asked = box + sign + number(t.second) + " = " + number(t.result);
    else asked = number(t.first) + sign + box + " = " + number(t.result);
    return asked + " \u2192 " + given;
}

// The wrong answers given for a fact, and how many more there were.
std::string slipsText(const Fact& f) {
    // The list of wrong answers may cover fewer misses than the fact counts. `shown` adds up how
    // often the listed ones were given, not how many different ones there are: with 5 misses and
    // two answers given 2 times and once, the text ends in "und 2 weitere".
    std::string slips;
    int shown = 0;
    for (const WrongAnswer& w : f.wrongAnswers) {
        slips += (slips.empty() ? "" : "; ") + slipText(w) + (w.count > 1 ? " (" + number(w.count) + "\u00D7)" : "");
        shown += w.count;
    }
    if (f.misses > shown) slips += "; und " + number(f.misses - shown) + " weitere";
    return slips;
}

// Gives nothing for zero, so that callers can append it without a test of their own.
std::string moreText(size_t more) {
    return more ? "<p class=\"quiet\">und " + number(static_cast<long long>(more)) + " weitere</p>" : "";
}

// ------------------------------------------------------------ tables

std::string head(std::initializer_list<std::string> cells) {
    std::string out = "<thead><tr>";
    // A cell that already begins with "<th" is taken as it stands, which is how callers give a
    // column its left alignment; other text is wrapped. Nothing is escaped, so only fixed texts
    // belong here.
    for (const std::string& c : cells) out += c.rfind("<th", 0) == 0 ? c : "<th>" + c + "</th>";
    return out + "</tr></thead>";
}

// The cells must keep the order of the head in overviewTable. Their labels repeat the head's
// words, because the narrow layout hides the head and shows the labels; a renamed column has to be
// changed in both places.
std::string overviewRow(const ChildFigures& c, int today) {
    // Label and text go into the markup unescaped, since some of the texts hold tags of their own.
    // The child's name is therefore escaped by hand below.
    auto cell = [](const char* label, const std::string& text, const char* cls = nullptr) {
        return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + " data-label=\"" + label +
               "\">" + text + "</td>";
    };
    // Here the number is that of all games, with the practice rounds named as a part of it, "12,
    // davon 3 Übungsrunden"; playedText separates the two instead.
    const std::string games =
        number(c.games) + (c.practiceRounds ? ", davon " + roundsText(c.practiceRounds) : std::string());
    return "<tr>" + cell("Kind", escapeHtml(c.name), "l name") + cell("Spiele", games) +
           cell("Tage gespielt", number(c.daysPlayed())) +
           cell("Zeit in den Antwortfeldern", durationText(c.answeringTenths)) +
           cell("zuletzt gespielt", lastPlayed(c, today), "l") + cell("Aufgaben", number(c.all.total)) +
           cell("richtig", shareText(c.all)) + cell("richtig in den letzten 10 Spielen", shareText(c.lastTen())) +
           cell("am schwersten", hardestText(c), "l") + cell("Maximalzahl jetzt", number(c.latest.maximum)) + "</tr>";
}

std::string overviewTable(const std::vector<const ChildFigures*>& children, int today) {
    std::string out =
        "<table class=\"overview\">" +
        head({"<th class=\"l\">Kind</th>", "Spiele", "Tage gespielt", "Zeit in den Antwortfeldern",
              "<th class=\"l\">zuletzt gespielt</th>", "Aufgaben", "richtig", "richtig in den letzten 10 Spielen",
              "<th class=\"l\">am schwersten</th>", "Maximalzahl jetzt"}) +
        "<tbody>";
    // The explanation of what the shares leave out follows the table once, as soon as one of the
    // children has practised, and not once per child.
    bool practised = false;
    for (const ChildFigures* c : children) {
        out += overviewRow(*c, today);
        practised = practised || c->practiceRounds;
    }
    return out + "</tbody></table>" + (practised ? kWithoutRounds : "");
}

// The weeks, newest last: games, days, time and, with `shares`, the share
// right of each operation met.
std::string weeksTable(const ChildFigures& c, size_t newest, bool shares) {
    // The practice rounds beside the normal games, where the child had any.
    const bool rounds = c.practiceRounds > 0;
    std::string out =
        std::string("<div class=\"wide\"><table><thead><tr><th class=\"l\">Woche ab</th><th>Spiele</th>") +
        (rounds ? "<th>\u00DCbungsrunden</th>" : "") + "<th>Tage</th><th>Zeit in den Antwortfeldern</th>";
    // Which operations get a column depends on the child's total over the whole history, not on a
    // single week. The rows below make the same test; if the two differed, the cells would slide
    // under the wrong heads.
    if (shares)
        for (int op = 0; op < 4; ++op)
            if (c.operations[op].total) out += "<th>" + operationHeading(op) + "</th>";
    out += "</tr></thead><tbody>";
    // The weeks to leave out are dropped from the front, the oldest ones: with 9 weeks and 6
    // wanted, the first 3 are passed over. The comparison comes first because the sizes are
    // unsigned and the difference would wrap round when there are fewer weeks than wanted.
    const size_t skip = c.weeks.size() > newest ? c.weeks.size() - newest : 0;
    size_t i = 0;
    for (const auto& [monday, w] : c.weeks) {
        if (i++ < skip) continue;
        // A week's games include its practice rounds, so they are subtracted here and shown in a
        // column of their own, which exists if the child practised in any week.
        out += "<tr><td class=\"l\">" + weekLabel(monday) + ", " + dayText(monday) + "</td><td>" +
               number(w.games - w.practiceRounds) + "</td>" +
               (rounds ? "<td>" + number(w.practiceRounds) + "</td>" : std::string()) + "<td>" +
               number(w.daysPlayed()) + "</td><td>" + durationText(w.answeringTenths) + "</td>";
        // A week in which an operation was not met still gets its cell, with an en dash, so that
        // the columns stay aligned. The count in brackets is added only from kFewTasks up, because
        // below that shareText has already put it beside the percentage.
        if (shares)
            for (int op = 0; op < 4; ++op)
                if (c.operations[op].total)
                    out += "<td>" + shareText(w.operations[op]) +
                           (w.operations[op].total >= kFewTasks
                                ? " <span class=\"quiet\">(" + number(w.operations[op].total) + ")</span>"
                                : "") +
                           "</td>";
        out += "</tr>";
    }
    out += "</tbody></table></div>";
    // Says how many weeks were left out; with all weeks asked for, `skip` is 0 and the line is
    // absent.
    if (skip) out += "<p class=\"quiet\">und " + number(static_cast<long long>(skip)) + " fr\u00FChere Wochen</p>";
    return out;
}

// The facts most missed, with the wrong answers given; `mark`: what
// follows a fact's task.
std::string factsList(const std::vector<const Fact*>& facts, size_t shown,
                      const std::function<std::string(const Fact&)>& mark) {
    // The facts are printed in the order they are handed over, so sorting is the caller's part.
    // What `mark` returns goes in as markup right after the task.
    std::string out =
        "<div class=\"wide\"><table>" +
        head({"<th class=\"l\">Aufgabe</th>", "falsch", "gerechnet", "<th class=\"l\">gegebene Antworten</th>"}) +
        "<tbody>";
    for (size_t i = 0; i < facts.size() && i < shown; ++i) {
        const Fact& f = *facts[i];
        out += "<tr><td class=\"l\">" + taskText(f.op, f.a, f.b) + mark(f) + "</td><td>" + number(f.misses) +
               "</td><td>" + number(f.share.total) + "</td><td class=\"l\">" + slipsText(f) + "</td></tr>";
    }
    // The difference is taken only when there are more facts than shown, since it is unsigned: 15
    // facts with 12 shown leave "und 3 weitere".
    return out + "</tbody></table></div>" + moreText(facts.size() > shown ? facts.size() - shown : 0);
}

// ------------------------------------------------------------ the fact tables

// What a cell of a fact table shows: the task in words as its title, the
// task itself where the rows and columns are not its numbers, its mark,
// and its share (or, on few meetings, how many of how many).
std::string cell(const Fact* fact, char op, int first, int second, bool printTask) {
    // "13 − 5": the task in a parent's words, its signs spaced.
    const std::string task = number(first) + " " + operatorSign(op) + " " + number(second);
    // A null fact means that the child has not met this task; it gets a dot and a title, and its
    // share is never looked at.
    if (!fact) return "<td class=\"n\" title=\"" + task + ": noch nicht gerechnet\">\u00B7</td>";
    const Share& s = fact->share;
    const int p = s.percent();
    // The limits 90 and 60 stand here for the colour, in the next line for the sign, and once more
    // in words in the legend of factsSection; all three have to change together. The sign repeats
    // what the colour says, for a print without colours: 90 gives a green tick, 89 a yellow "~",
    // 59 a red cross.
    const char* kind = p >= 90 ? "g" : p >= 60 ? "m" : "b";
    const char* sign = p >= 90 ? "\u2713" : p >= 60 ? "~" : "\u2717";
    // Few meetings keep the colour of their percentage in a paler shade, and show the bare counts,
    // "2/3" rather than a percentage that two or three tasks hardly support.
    const bool few = s.total < kFewTasks;
    const std::string compact = number(first) + operatorSign(op) + number(second);
    return std::string("<td class=\"") + kind + (few ? " f" : "") + "\" title=\"" + task + ": " + number(s.right) +
           " von " + number(s.total) + " richtig\">" + (printTask ? "<span class=\"t\">" + compact + "</span>" : "") +
           sign + "<span class=\"p\">" + (few ? number(s.right) + "/" + number(s.total) : number(p)) + "</span></td>";
}

// Describes one square table: rows and columns both run from `lo` to `hi`, both ends included.
// factsSection fills it by position, so the order of the fields matters. `numbers` and `has` are
// plain function pointers, so a lambda given for them cannot capture anything. Title, corner and
// note are printed unescaped.
struct FactTable {
    std::string title, corner, note;
    char op;
    int lo, hi;
    bool printTask;
    // The task's numbers at a row and a column, as the child saw them.
    std::pair<int, int> (*numbers)(int row, int column);
    // Where the table has a cell; all of it if null.
    bool (*has)(int row, int column) = nullptr;
};

// For the tables whose row and column are themselves the two numbers of the task.
std::pair<int, int> rowAndColumn(int i, int j) { return {i, j}; }

std::string factTable(const ChildFigures& c, const FactTable& t) {
    std::string out = "<div class=\"block\"><h3>" + t.title + "</h3><div class=\"wide\"><table class=\"facts" +
                      (t.printTask ? " task" : "") + "\"><thead><tr><th>" + t.corner + "</th>";
    for (int j = t.lo; j <= t.hi; ++j) out += "<th>" + number(j) + "</th>";
    out += "</tr></thead><tbody>";
    for (int i = t.lo; i <= t.hi; ++i) {
        out += "<tr><th>" + number(i) + "</th>";
        for (int j = t.lo; j <= t.hi; ++j) {
            // `has` is asked before the task's numbers are formed, so no fact is looked up for a
            // place outside the table. An empty cell is still written there, as the later cells of
            // the row would otherwise move to the left.
            if (t.has && !t.has(i, j)) {
                out += "<td class=\"x\"></td>";
                continue;
            }
            const auto [a, b] = t.numbers(i, j);
            out += cell(c.fact(t.op, a, b), t.op, a, b, t.printTask);
        }
        out += "</tr>";
    }
    return out + "</tbody></table></div>" + (t.note.empty() ? "" : "<p class=\"quiet\">" + t.note + "</p>") + "</div>";
}

// Four tables stand in a grid of two columns; the two larger ones up to 20 follow after it, at
// full width, and only for a child whose latest maximum is 20 or less.
std::string factsSection(const ChildFigures& c) {
    const std::string twice = "Jede Aufgabe steht zweimal in der Tabelle: ";
    std::string out = "<div class=\"grid\">";
    out += factTable(c, {"Kleines Einmaleins: \u00B7", "\u00B7",
                         twice + "7\u00A0\u00B7\u00A08 und 8\u00A0\u00B7\u00A07 sind eine Aufgabe.", '*', 1, 10, false,
                         rowAndColumn});
    // Row and column are divisor and result, so the dividend is worked out: row 4, column 6 is 24
    // : 4. As that number stands in neither head, the task is printed in the cell. Rows begin at
    // 1, which keeps 0 from being a divisor.
    out += factTable(c, {"Geteilt: Zeile der Teiler, Spalte das Ergebnis", ":", "", ':', 1, 10, true, [](int i, int j) {
                             return std::pair{i * j, i};
                         }});
    out +=
        factTable(c, {"Plus: die beiden Zahlen", "+", twice + "3\u00A0+\u00A04 und 4\u00A0+\u00A03 sind eine Aufgabe.",
                      '+', 0, 10, false, rowAndColumn});
    // The number to subtract from is worked out from the other two: row 3, column 5 is 8 − 3, with
    // the result 5. No cell can have a result below zero this way.
    out += factTable(
        c, {"Minus: Zeile die abgezogene Zahl, Spalte das Ergebnis", "\u2212", "", '-', 0, 10, true, [](int i, int j) {
                return std::pair{i + j, i};
            }});
    out += "</div>";
    // The first grade's range: every sum and difference up to 20, the
    // crossing of ten among them.
    if (c.latest.maximum <= 20) {
        // The sum is held to 20, so the rows grow shorter downwards: row 8 ends at column 12, row
        // 19 at column 1. Tasks with 0 are left to the smaller table above.
        out += factTable(c, {"Plus bis 20: Zeile die erste Zahl, Spalte die zweite", "+",
                             twice + "8\u00A0+\u00A05 und 5\u00A0+\u00A08 sind eine Aufgabe.", '+', 1, 19, false,
                             rowAndColumn, [](int i, int j) { return i + j <= 20; }});
        // Here the column is the number subtracted, not the result as in the smaller table: row
        // 13, column 5 is 13 − 5. Cells with a column greater than the row stay empty, as their
        // results would be negative.
        out += factTable(c, {"Minus bis 20: Zeile die erste Zahl, Spalte die abgezogene", "\u2212", "", '-', 1, 20,
                             false, rowAndColumn, [](int i, int j) { return j <= i; }});
    }
    return out +
           "<p class=\"quiet legend\"><span>\u2713 90\u2013100\u00A0% richtig (gr\u00FCn)</span> <span>~ "
           "60\u201389\u00A0% (gelb)</span> <span>\u2717 unter 60\u00A0% (rot)</span> <span>\u00B7 noch nicht "
           "gerechnet</span> Die kleine Zahl: Prozent richtig; blass, mit \u201Erichtig/gerechnet\u201C statt "
           "Prozent: weniger als " +
           number(kFewTasks) + "-mal gerechnet.</p>";
}

// ------------------------------------------------------------ the child's pages

std::string headline(const ChildFigures& c, int today) {
    auto row = [](const char* what, const std::string& text) {
        return std::string("<tr><th>") + what + "</th><td>" + text + "</td></tr>";
    };
    // The time of day is cut from the ISO date at place 11: "2026-12-25T12:00:00+01:00" gives
    // "12:00". The date must therefore hold its time part; substr throws on a text shorter than 11
    // characters.
    return "<table class=\"figures\"><tbody>" +
           row("Gespielt", playedText(c.games, c.practiceRounds) + " " + onDaysText(c.daysPlayed())) +
           row("Zeit in den Antwortfeldern", durationText(c.answeringTenths)) +
           row("Zuletzt gespielt", lastPlayed(c, today) + ", " + c.latest.date.substr(11, 5) + " Uhr") +
           row("Aufgaben", number(c.all.total) + ", davon " + shareText(c.all) +
                               " richtig; in den letzten 10 Spielen " + shareText(c.lastTen())) +
           row("Am schwersten", hardestText(c)) + row("Maximalzahl jetzt", number(c.latest.maximum)) +
           "</tbody></table>";
}

std::string practiseSection(const ChildFigures& c) {
    // The limit is the number of all the child's facts, so nothing is cut off here. factsList
    // shortens the list later and can then say how many more there are.
    const std::vector<const Fact*> open = c.factsToPractise(c.facts.size());
    std::string out =
        "<div class=\"block\"><h3>Zum \u00DCben: die Aufgaben, die am h\u00E4ufigsten falsch "
        "waren</h3>";
    // An empty list has two different meanings, told apart by missedFacts: either nothing was ever
    // wrong, or what was wrong has been learnt since.
    if (open.empty())
        return out +
               (c.missedFacts().empty() ? "<p>Noch keine Aufgabe falsch.</p>"
                                        : "<p>Jede Aufgabe, die einmal falsch war, war danach dreimal hintereinander "
                                          "richtig.</p>") +
               "</div>";
    // The sheet takes only what the game deals in the child's range now: a
    // fact of a bigger range is said to wait, not promised.
    const std::int16_t maximum = latestMaximum(c);
    // Looks at the whole list, not just the first kSummaryFacts, so the closing sentence may speak
    // of waiting tasks though none of the rows shown is marked.
    const bool waiting = std::any_of(open.begin(), open.end(), [&](const Fact* f) { return !dealtFor(*f, maximum); });
    const std::string now = number(maximum);
    return out +
           factsList(open, kSummaryFacts,
                     [&](const Fact& f) {
                         return dealtFor(f, maximum)
                                    ? std::string()
                                    : "<br><span class=\"quiet\">nicht bei Maximalzahl " + now + "</span>";
                     }) +
           "<p class=\"quiet\">Ohne die Aufgaben, die zuletzt dreimal hintereinander richtig waren; in dieser "
           "Reihenfolge kommen sie auch aufs \u00DCbungsblatt" +
           (waiting ? ", au\u00DFer denen, die das Spiel bei der Maximalzahl " + now +
                          " nicht stellt: sie warten, bis das Spiel sie wieder stellt."
                    : std::string(".")) +
           "</p></div>";
}

// The page a parent reads first: the figures, the chart, what to practise
// and how much was practised.
std::string summaryPage(const ChildFigures& c, const std::vector<AxisPoint>& axis, int today) {
    // The heading speaks of months only when the first point of the axis is a month; the test for
    // an empty axis has to come before front(). The weeks table is asked for without shares, since
    // this page is about the time spent.
    return "<section class=\"child\"><h2>" + escapeHtml(c.name) + "</h2>" + headline(c, today) +
           "<div class=\"block\"><h3>Richtig je " + (!axis.empty() && axis.front().month ? "Monat und je " : "") +
           "Woche</h3>" + sharesChart(c, axis) + chartLegend(c) + (c.practiceRounds ? kWithoutRounds : "") + "</div>" +
           practiseSection(c) + "<div class=\"block\"><h3>\u00DCbungszeit der letzten Wochen</h3>" +
           weeksTable(c, kSummaryWeeks, false) +
           "<p class=\"quiet\">Zeit in den Antwortfeldern: wie lange die Antwortfelder des Kindes offen waren, "
           "zusammengez\u00E4hlt.</p></div></section>\n";
}

std::string modesSection(const ChildFigures& c) {
    std::string out = "<div class=\"block\"><h3>Nach Art der Frage</h3><table>" +
                      head({"<th class=\"l\">gefragt war</th>", "Aufgaben", "richtig"}) + "<tbody>";
    for (int m = 0; m < 3; ++m)
        out += std::string("<tr><td class=\"l\">") + kModes[m] + "</td><td>" + number(c.modes[m].total) + "</td><td>" +
               shareText(c.modes[m]) + "</td></tr>";
    return out + "</tbody></table></div>";
}

std::string rangeSection(const ChildFigures& c, const std::vector<AxisPoint>& axis) {
    std::string out = "<div class=\"block\"><h3>Zahlenraum: die Maximalzahl im Lauf der Zeit</h3>" +
                      maximumChart(c, axis) + "<p class=\"quiet\">Je Woche die Maximalzahl des letzten Spiels.";
    // No week's maximum is expected to be -1, so the first week is named in any case. After it a
    // week is named only when its maximum differs, upwards or downwards: 20, 20, 100 gives two
    // entries.
    int previous = -1;
    std::string changes;
    for (const auto& [monday, w] : c.weeks) {
        if (w.maximum == previous) continue;
        // The year belonging to an ISO week is that of its Thursday, three days after the Monday.
        // The week of Monday 30.12.2024 is week 1 of 2025, and the Monday's own year would label
        // it wrongly.
        changes += std::string(changes.empty() ? " " : "; ") + "ab " + weekLabel(monday) + "/" +
                   number(civilFromDays(monday + 3).year) + ": bis " + number(w.maximum);
        previous = w.maximum;
    }
    return out + changes + "</p></div>";
}

// Unlike practiseSection, this keeps the facts learnt since and marks them with a tick, so a fact
// may stand here and be absent from the list to practise.
std::string missedSection(const ChildFigures& c) {
    const std::vector<const Fact*> missed = c.missedFacts();
    std::string out = "<div class=\"block\"><h3>Am h\u00E4ufigsten falsch</h3>";
    if (missed.empty()) return out + "<p>Keine Aufgabe falsch.</p></div>";
    return out + factsList(missed, kListedFacts, [](const Fact& f) { return f.learnt() ? " \u2713" : ""; }) +
           "<p class=\"quiet\">\u2713: danach dreimal hintereinander richtig, gelernt.</p></div>";
}

// What practice rounds did: the facts that were missed and are learnt now,
// with the week each was learnt, and how many are still to practise.
std::string learntSection(const ChildFigures& c) {
    const std::vector<const Fact*> learnt = c.learntFacts();
    // The same call as in practiseSection, so this count agrees with the list it refers the reader
    // to.
    const size_t open = c.factsToPractise(c.facts.size()).size();
    std::string out = "<div class=\"block\"><h3>Gelernt: einmal falsch, jetzt sicher</h3>";
    if (learnt.empty()) {
        out += "<p>Noch keine Aufgabe, die falsch war, ist jetzt dreimal hintereinander richtig.</p>";
    } else {
        out += "<div class=\"wide\"><table>" +
               head({"<th class=\"l\">Aufgabe</th>", "falsch", "<th class=\"l\">gelernt in der Woche ab</th>"}) +
               "<tbody>";
        for (size_t i = 0; i < learnt.size() && i < kListedFacts; ++i) {
            const Fact& f = *learnt[i];
            // learntDay is a single day; the table names the week it falls in, by its Monday.
            const int monday = weekStart(f.learntDay);
            out += "<tr><td class=\"l\">" + taskText(f.op, f.a, f.b) + "</td><td>" + number(f.misses) +
                   "</td><td class=\"l\">" + weekLabel(monday) + ", " + dayText(monday) + "</td></tr>";
        }
        out += "</tbody></table></div>" + moreText(learnt.size() > kListedFacts ? learnt.size() - kListedFacts : 0);
    }
    return out + "<p>Noch zu \u00FCben: " + number(static_cast<long long>(open)) +
           (open == 1 ? " Aufgabe" : " Aufgaben") + " (vorn unter \u201EZum \u00DCben\u201C). " +
           roundsText(c.practiceRounds) + " gespielt.</p></div>";
}

std::string duelsSection(const ChildFigures& c) {
    std::string out = "<div class=\"block\"><h3>Duelle</h3>";
    if (c.duels.empty()) return out + "<p>Noch kein Spiel zu zweit.</p></div>";
    out += "<div class=\"wide\"><table>" +
           head({"<th class=\"l\">gegen</th>", "Spiele", "gewonnen", "verloren", "unentschieden"}) + "<tbody>";
    // The opponent's name is a player's text and is escaped like the child's own. The number of
    // games is the sum of the three outcomes, so the columns of a row agree with each other.
    for (const auto& [opponent, d] : c.duels)
        out += "<tr><td class=\"l\">" + escapeHtml(opponent) + "</td><td>" + number(d.won + d.lost + d.draws) +
               "</td><td>" + number(d.won) + "</td><td>" + number(d.lost) + "</td><td>" + number(d.draws) +
               "</td></tr>";
    return out + "</tbody></table></div></div>";
}

std::string timesSection(const ChildFigures& c) {
    std::string out =
        "<div class=\"block\"><h3>Zeit je Aufgabe</h3><p class=\"quiet\">Nur zur Information: wie lange ein "
        "Antwortk\u00E4stchen meist offen war (der mittlere Wert, der Median). Es gibt keine Zeitgrenze.</p>"
        "<table><thead><tr>";
    for (int op = 0; op < 4; ++op) out += "<th>" + operationHeading(op) + "</th>";
    out += "</tr></thead><tbody><tr>";
    for (int op = 0; op < 4; ++op) {
        // A negative median stands for no value and becomes an en dash; it must be caught here
        // because tenthsText cannot take it.
        const int t = c.medianTenths(op);
        out += "<td>" + (t < 0 ? std::string("\u2013") : tenthsText(t) + "\u00A0s") + "</td>";
    }
    return out + "</tr></tbody></table></div>";
}

// The pages that follow the summary, which a short report leaves out.
std::string detailPages(const ChildFigures& c, const std::vector<AxisPoint>& axis) {
    // Asking for as many weeks as there are leaves none out, so the line about earlier weeks does
    // not appear. The section on learnt facts is added only for a child with practice rounds,
    // whose effect it describes.
    return "<section class=\"detail\"><h2>" + escapeHtml(c.name) + ": Woche f\u00FCr Woche</h2>" +
           weeksTable(c, c.weeks.size(), true) +
           "<p class=\"quiet\">In Klammern: die Zahl der Aufgaben der Woche; grau: weniger als " + number(kFewTasks) +
           ".</p>" + modesSection(c) + rangeSection(c, axis) + "</section>\n<section class=\"detail\"><h2>" +
           escapeHtml(c.name) + ": jede Aufgabe</h2>" + factsSection(c) + missedSection(c) +
           (c.practiceRounds ? learntSection(c) : std::string()) + duelsSection(c) + timesSection(c) + "</section>\n";
}

// ------------------------------------------------------------ the first page

std::string damagedNote(long damaged, const std::string& name) {
    // Zero damaged lines are stated too, rather than passed over, so that a reader can tell that
    // they were counted. With a name the sentence is limited to lines that mention it.
    const std::string lines = damaged == 1 ? " besch\u00E4digte Zeile" : " besch\u00E4digte Zeilen";
    if (name.empty())
        return damaged == 0 ? "<p>Keine besch\u00E4digten Zeilen.</p>"
                            : "<p>" + number(damaged) + lines + " im Verlauf \u00FCbersprungen.</p>";
    const std::string of = " mit dem Namen " + escapeHtml(name);
    return damaged == 0 ? "<p>Keine besch\u00E4digte Zeile" + of + ".</p>"
                        : "<p>" + number(damaged) + lines + of + " im Verlauf \u00FCbersprungen.</p>";
}

std::string privacyNote(const ReportRequest& request) {
    // An empty place means that the history lies in the browser's storage; otherwise the place is
    // printed as code. Both it and the hint on forgetting are escaped, so tags in them would show
    // as text.
    const std::string where = request.historyAt.empty()
                                  ? std::string("im Speicher dieses Browsers f\u00FCr diese Seite")
                                  : "in <code>" + escapeHtml(request.historyAt) + "</code>";
    return "<div class=\"note block\"><h3>Datenschutz</h3><p>Alles bleibt auf diesem Ger\u00E4t: das Spiel schickt "
           "nichts weg, und dieser Bericht l\u00E4dt nichts nach. Der Verlauf steht " +
           where + ". " + escapeHtml(request.forgetHint) +
           " Wer eine fr\u00FCher gesicherte oder von einem anderen Ger\u00E4t geholte Verlaufsdatei wieder "
           "einliest, holt ihre Zeilen zur\u00FCck.</p></div>";
}

// The title arrives already escaped from makeReport and goes in as it is; escaping it again would
// show the entities in a name.
std::string firstPage(const std::vector<const ChildFigures*>& children, const ReportRequest& request, long damaged,
                      const std::string& title) {
    std::string out =
        "<header><h1>" + title + "</h1><p class=\"quiet\">VIREZI-PLOXTER, Stand: " + dayText(request.today) + "</p>";
    if (request.recordingOff)
        out +=
            "<p class=\"off\">Die Aufzeichnung ist ausgeschaltet: Spiele seit dem Ausschalten stehen nicht im "
            "Verlauf und fehlen in diesem Bericht.</p>";
    // With no children the table consists of its head alone, and the sentence after it explains
    // why.
    out += overviewTable(children, request.today);
    if (children.empty()) out += "<p>Im Verlauf steht noch kein gez\u00E4hltes Spiel.</p>";
    return out + damagedNote(damaged, request.name) + privacyNote(request) + "</header>\n";
}

}  // namespace

// Built from the same kStyle that makeReport hands to pageStart, so that a change to the sheet
// reaches both.
std::string reportStyle() { return pageStyle(kStyle); }

// Returns false, with `html` untouched, when a name is asked for that the gatherer does not know.
// An empty name stands for the report on everyone and gives a page even when no child has a game.
bool makeReport(const Pieces& history, const ReportRequest& request, platform::Utf8& html) {
    Gatherer gatherer(request.name);
    long damaged = 0;
    // A child's own page counts the damaged lines that may be the child's,
    // and tells nothing of the others'.
    std::function<void(std::string_view)> mayBeTheChilds;
    // Set only for a child's own report; otherwise the function stays empty and is handed to
    // readHistory like that. It writes to `damaged` by reference, so the count is complete only
    // once readHistory has returned.
    if (!request.name.empty())
        mayBeTheChilds = [&](std::string_view line) { damaged += nameOccursIn(line, request.name); };
    const ReadCounts counts = readHistory(
        history, [&](const Row& r) { gatherer.add(r); }, mayBeTheChilds);
    // The report on everyone takes the reader's own total instead of the count by name.
    if (request.name.empty()) damaged = counts.damaged;
    // Whether the name is known can be told only after all rows have been read, so this stands
    // after readHistory.
    if (!request.name.empty() && !gatherer.knows(request.name)) return false;
    const std::vector<const ChildFigures*> children = gatherer.finish();

    // The name is escaped here, once, for both the page's title and the heading of the first page.
    const std::string title =
        request.name.empty() ? "Was jedes Kind gelernt hat" : "Was " + escapeHtml(request.name) + " gelernt hat";
    std::string page = pageStart(title + " \u2013 VIREZI-PLOXTER", kStyle);
    page += firstPage(children, request, damaged, title);
    for (const ChildFigures* c : children) {
        // One axis per child serves the chart of shares and the chart of the maximum, so the two
        // cover the same weeks.
        const std::vector<AxisPoint> axis = chartAxis(c->weeks);
        page += summaryPage(*c, axis, request.today);
        if (!request.shortReport) page += detailPages(*c, axis);
    }
    // Closes the body and the document that pageStart left open. `html` is assigned only now, when
    // the page is whole.
    html = platform::Utf8(page + "</body></html>\n");
    return true;
}

// For a history held in memory as a whole: it is passed on as a single piece, so both ways of
// calling share one implementation.
bool makeReport(std::string_view history, const ReportRequest& request, platform::Utf8& html) {
    return makeReport([&](const auto& piece) { piece(history); }, request, html);
}

}  // namespace vp::history
