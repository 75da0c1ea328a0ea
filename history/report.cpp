#include "history/report.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "history/calendar.h"
#include "history/figures.h"
#include "history/gatherer.h"
#include "history/page.h"

namespace vp::history {

namespace {

// The four operations' lines are told apart by colour, by the mark on each
// point, by the dashes and by the sign written at the line's end.
struct Look {
    const char* colour;
    const char* dashes;
    const char* name;
};
constexpr Look kLooks[4] = {
    {"#1565c0", "", "Plus"},
    {"#c0392b", "7 4", "Minus"},
    {"#2e7d32", "2 4", "Geteilt"},
    {"#7b1fa2", "10 4 2 4", "Mal"},
};
constexpr const char* kModes[3] = {"Ergebnis gefragt", "erste Zahl gefragt", "zweite Zahl gefragt"};  // by Mode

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
.child{break-before:page;page-break-before:always}
svg{width:100%;max-width:42em;height:auto;display:block}
svg text{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif}
.grid{display:grid;grid-template-columns:1fr 1fr;gap:0 1.4em}
.grid>*{min-width:0}
code{overflow-wrap:anywhere}
@media (max-width:44em){.grid{grid-template-columns:1fr}}
table.facts th,table.facts td{width:2.45em;height:2.45em;padding:0;text-align:center;vertical-align:middle;font-size:8pt;
line-height:1.1}
table.facts td .p{display:block;font-size:7pt}
td.g{background:#d4edd4}td.m{background:#fbeab0}td.b{background:#f3c1c1}td.n{background:#fff;color:#aaa}
.quiet{color:#555}
.note{font-size:9pt;color:#333;border-left:3px solid #9a9a9a;padding-left:.7em}
.legend span{margin-right:1.2em;white-space:nowrap}
@media print{body{padding:0;max-width:none}.wide{overflow:visible}}
)";

std::string percentText(const Share& s) { return s.total ? number(s.percent()) + "\u00A0%" : "\u2013"; }

std::string tenthsText(int tenths) { return number(tenths / 10) + "," + number(tenths % 10); }

// "02.03.2026, 16:05": the local day and time the line says.
std::string momentText(const GameFigures& g) { return dayText(g.day) + ", " + g.date.substr(11, 5); }

std::string weekLabel(int monday) { return "KW\u00A0" + number(isoWeek(monday)); }

std::string taskText(char op, int first, int second) {
    return number(first) + "\u00A0" + operatorSign(op) + "\u00A0" + number(second);
}

// A task as asked, with the child's answer in the place of the number asked.
std::string slipText(const WrongAnswer& w) {
    const TaskAsked& t = w.task;
    const std::string given = w.answered ? number(w.answer) : "(leer)";
    const std::string box = "\u25A1";
    const std::string sign = "\u00A0" + operatorSign(t.op) + "\u00A0";
    std::string asked;
    if (t.mode == Mode::Result) return number(t.first) + sign + number(t.second) + " \u2192 " + given;
    if (t.mode == Mode::First) asked = box + sign + number(t.second) + " = " + number(t.result);
    else asked = number(t.first) + sign + box + " = " + number(t.result);
    return asked + " \u2192 " + given;
}

// ------------------------------------------------------------ pictures

std::string mark(int op, double x, double y) {
    char buf[256];
    const char* c = kLooks[op].colour;
    switch (op) {
    case 0: std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/>", x, y, c); break;
    case 1:
        std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"8\" height=\"8\" fill=\"%s\"/>", x - 4,
                      y - 4, c);
        break;
    case 2: std::snprintf(buf, sizeof buf, "<path d=\"M%.1f %.1fl5 9h-10z\" fill=\"%s\"/>", x, y - 5.5, c); break;
    default: std::snprintf(buf, sizeof buf, "<path d=\"M%.1f %.1fl5 5-5 5-5-5z\" fill=\"%s\"/>", x, y - 5, c); break;
    }
    return buf;
}

std::string svgText(double x, double y, const std::string& text, const char* extra = "") {
    char buf[96];
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\"%s>", x, y, extra);
    return buf + text + "</text>";
}

std::string line(double x1, double y1, double x2, double y2, const char* style) {
    char buf[192];
    std::snprintf(buf, sizeof buf, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s/>", x1, y1, x2, y2, style);
    return buf;
}

struct Frame {
    double left = 46, right = 540, top = 14, bottom = 196;  // room on the right for the lines' signs
    int count = 1;
    double x(int i) const { return count == 1 ? (left + right) / 2 : left + i * (right - left) / (count - 1); }
};

std::string axisLabels(const Frame& f, const std::vector<int>& mondays) {
    std::string out;
    const size_t every = std::max<size_t>(1, (mondays.size() + 11) / 12);
    for (size_t i = 0; i < mondays.size(); ++i)
        // Every so many weeks, and the last unless it would run into the one before.
        if (i % every == 0 || (i + 1 == mondays.size() && i % every > every / 2))
            out += svgText(f.x(static_cast<int>(i)), f.bottom + 16, weekLabel(mondays[i]),
                           " font-size=\"10\" text-anchor=\"middle\"");
    return out;
}

// Where an operation's line of the weekly chart ends, for its sign.
struct LineEnd {
    double x, y;
    int op;
};

double percentY(const Frame& f, int percent) { return f.bottom - percent * (f.bottom - f.top) / 100.0; }

// One operation's line over the weeks it was met, with a mark on each
// point; its end, if it has any point.
std::string operationLine(const ChildFigures& c, const std::vector<int>& mondays, const Frame& f, int op,
                          std::vector<LineEnd>& ends) {
    std::string points, marks;
    double lx = 0, ly = 0;
    for (int i = 0; i < f.count; ++i) {
        const Share& s = c.weeks.at(mondays[i])[op];
        if (!s.total) continue;
        char buf[48];
        lx = f.x(i);
        ly = percentY(f, s.percent());
        std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", points.empty() ? "" : " ", lx, ly);
        points += buf;
        marks += mark(op, lx, ly);
    }
    if (points.empty()) return "";
    ends.push_back({lx, ly, op});
    return "<polyline fill=\"none\" stroke=\"" + std::string(kLooks[op].colour) + "\" stroke-width=\"2.2\"" +
           (*kLooks[op].dashes ? " stroke-dasharray=\"" + std::string(kLooks[op].dashes) + "\"" : "") + " points=\"" +
           points + "\"/>" + marks;
}

// The signs at the lines' ends, pushed apart where lines end together,
// and none below the 0 % line: lines that all end low stack upwards
// rather than out of the picture.
std::string endLabels(std::vector<LineEnd> ends, const Frame& f) {
    std::sort(ends.begin(), ends.end(), [](const LineEnd& a, const LineEnd& b) { return a.y < b.y; });
    constexpr double kLabelGap = 13;
    std::vector<double> at(ends.size());
    double floor = -1e9;
    for (size_t i = 0; i < ends.size(); ++i) floor = at[i] = std::max(ends[i].y + 4, floor + kLabelGap);
    for (size_t i = ends.size(); i-- > 0;) {
        const double lowest = i + 1 == ends.size() ? percentY(f, 0) + 4 : at[i + 1] - kLabelGap;
        at[i] = std::min(at[i], lowest);
    }
    std::string out;
    for (size_t i = 0; i < ends.size(); ++i) {
        const LineEnd& e = ends[i];
        out += svgText(
            e.x + 9, at[i], escapeHtml(operatorSign(kOperations[e.op])) + " " + kLooks[e.op].name,
            (" font-size=\"11\" font-weight=\"bold\" fill=\"" + std::string(kLooks[e.op].colour) + "\"").c_str());
    }
    return out;
}

std::string weeklyChart(const ChildFigures& c) {
    std::vector<int> mondays;
    for (const auto& [monday, shares] : c.weeks) mondays.push_back(monday);
    Frame f;
    f.count = static_cast<int>(mondays.size());
    std::string svg = "<svg viewBox=\"0 0 640 222\" role=\"img\" aria-label=\"Anteil richtig je Woche\">";
    for (int p = 0; p <= 100; p += 25) {
        svg += line(f.left, percentY(f, p), f.right, percentY(f, p), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
        svg += svgText(f.left - 6, percentY(f, p) + 4, number(p) + "\u00A0%", " font-size=\"10\" text-anchor=\"end\"");
    }
    svg += axisLabels(f, mondays);
    std::vector<LineEnd> ends;
    for (int op = 0; op < 4; ++op) svg += operationLine(c, mondays, f, op, ends);
    return svg + endLabels(ends, f) + "</svg>";
}

std::string legend(const ChildFigures& c) {
    std::string out = "<p class=\"legend\">";
    for (int op = 0; op < 4; ++op) {
        if (!c.operations[op].total) continue;
        out += "<span><svg viewBox=\"0 0 34 12\" style=\"width:34px;display:inline;vertical-align:middle\">" +
               line(1, 6, 33, 6,
                    ("stroke=\"" + std::string(kLooks[op].colour) + "\" stroke-width=\"2.2\"" +
                     (*kLooks[op].dashes ? " stroke-dasharray=\"" + std::string(kLooks[op].dashes) + "\"" : ""))
                        .c_str()) +
               mark(op, 17, 6) + "</svg> " + operatorSign(kOperations[op]) + " " + kLooks[op].name + "</span> ";
    }
    return out + "</p>";
}

std::string maximumChart(const ChildFigures& c) {
    std::vector<int> mondays;
    int top = 1;
    for (const auto& [monday, m] : c.weekMaximum) {
        mondays.push_back(monday);
        top = std::max(top, m.second);
    }
    Frame f;
    f.bottom = 106;
    f.count = static_cast<int>(mondays.size());
    auto y = [&](int v) { return f.bottom - std::max(v, 0) * (f.bottom - f.top) / static_cast<double>(top); };
    std::string svg = "<svg viewBox=\"0 0 640 132\" role=\"img\" aria-label=\"Maximalzahl im Lauf der Zeit\">";
    svg += line(f.left, y(0), f.right, y(0), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
    svg += line(f.left, y(top), f.right, y(top), "stroke=\"#d0d0d0\" stroke-width=\"1\"");
    svg += svgText(f.left - 6, y(0) + 4, "0", " font-size=\"10\" text-anchor=\"end\"");
    svg += svgText(f.left - 6, y(top) + 4, number(top), " font-size=\"10\" text-anchor=\"end\"");
    svg += axisLabels(f, mondays);
    std::string path;
    int previous = -1;
    for (int i = 0; i < f.count; ++i) {
        const int v = c.weekMaximum.at(mondays[i]).second;
        char buf[64];
        if (i) std::snprintf(buf, sizeof buf, " H%.1f V%.1f", f.x(i), y(v));
        else std::snprintf(buf, sizeof buf, "M%.1f %.1f", f.x(i), y(v));
        path += buf;
        if (v != previous && v != top)
            svg += svgText(f.x(i), y(v) - 6, number(v), " font-size=\"10\" text-anchor=\"middle\" fill=\"#333\"");
        previous = v;
    }
    if (f.count == 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " H%.1f", f.x(0) + 1);
        path += buf;
    }
    svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"#37474f\" stroke-width=\"2.2\"/>";
    for (int i = 0; i < f.count; ++i) svg += mark(0, f.x(i), y(c.weekMaximum.at(mondays[i]).second));
    return svg + "</svg>";
}

// --------------------------------------------------------------- tables

std::string cell(const Fact* fact) {
    if (!fact) return "<td class=\"n\">\u00B7</td>";
    const int p = fact->share.percent();
    const char* kind = p >= 90 ? "g" : p >= 60 ? "m" : "b";
    const char* sign = p >= 90 ? "\u2713" : p >= 60 ? "~" : "\u2717";
    return std::string("<td class=\"") + kind + "\">" + sign + "<span class=\"p\">" + number(p) + "</span></td>";
}

std::string factTable(const std::string& title, const std::string& corner, int lo, int hi,
                      const std::function<const Fact*(int row, int column)>& at) {
    std::string out = "<div class=\"block\"><h3>" + title + "</h3><div class=\"wide\"><table class=\"facts\"><tr><th>" +
                      corner + "</th>";
    for (int j = lo; j <= hi; ++j) out += "<th>" + number(j) + "</th>";
    out += "</tr>";
    for (int i = lo; i <= hi; ++i) {
        out += "<tr><th>" + number(i) + "</th>";
        for (int j = lo; j <= hi; ++j) out += cell(at(i, j));
        out += "</tr>";
    }
    return out + "</table></div></div>";
}

std::string summaryTable(const std::vector<const ChildFigures*>& children) {
    std::string out =
        "<div class=\"wide\"><table><tr><th class=\"l\">Kind</th><th>Spiele</th><th class=\"l\">zuletzt gespielt</th>"
        "<th>Aufgaben</th><th>richtig</th><th>richtig in den letzten 10 Spielen</th><th class=\"l\">am "
        "schwersten</th><th>Maximalzahl jetzt</th></tr>";
    for (const ChildFigures* c : children) {
        const int weak = c->weakestOperation();
        out += "<tr><td class=\"l\">" + escapeHtml(c->name) + "</td><td>" + number(c->games) + "</td><td class=\"l\">" +
               momentText(c->latest) + "</td><td>" + number(c->all.total) + "</td><td>" + percentText(c->all) +
               "</td><td>" + percentText(c->lastTen()) + "</td><td class=\"l\">" +
               (weak < 0 ? std::string("\u2013") : operatorSign(kOperations[weak]) + " " + kLooks[weak].name) +
               "</td><td>" + number(c->latest.maximum) + "</td></tr>";
    }
    return out + "</table></div>";
}

std::string operationHeading(int op) { return operatorSign(kOperations[op]) + " " + kLooks[op].name; }

std::string weeksSection(const ChildFigures& c) {
    std::string out = "<div class=\"block\"><h3>Richtig je Woche</h3>" + weeklyChart(c) + legend(c) + "</div>";
    out += "<div class=\"wide\"><table><tr><th class=\"l\">Woche ab</th>";
    for (int op = 0; op < 4; ++op)
        if (c.operations[op].total) out += "<th>" + operationHeading(op) + "</th>";
    out += "</tr>";
    for (const auto& [monday, shares] : c.weeks) {
        out += "<tr><td class=\"l\">" + weekLabel(monday) + ", " + dayText(monday) + "</td>";
        for (int op = 0; op < 4; ++op)
            if (c.operations[op].total)
                out += "<td>" + percentText(shares[op]) +
                       (shares[op].total ? " <span class=\"quiet\">(" + number(shares[op].total) + ")</span>" : "") +
                       "</td>";
        out += "</tr>";
    }
    return out + "</table></div><p class=\"quiet\">In Klammern: die Zahl der Aufgaben der Woche.</p>";
}

std::string modesSection(const ChildFigures& c) {
    std::string out =
        "<div class=\"block\"><h3>Nach Art der Frage</h3><table><tr><th class=\"l\">gefragt war</th>"
        "<th>Aufgaben</th><th>richtig</th></tr>";
    for (int m = 0; m < 3; ++m)
        out += std::string("<tr><td class=\"l\">") + kModes[m] + "</td><td>" + number(c.modes[m].total) + "</td><td>" +
               percentText(c.modes[m]) + "</td></tr>";
    return out + "</table></div>";
}

std::string rangeSection(const ChildFigures& c) {
    std::string out = "<div class=\"block\"><h3>Zahlenraum: die Maximalzahl im Lauf der Zeit</h3>" + maximumChart(c) +
                      "<p class=\"quiet\">Je Woche die Maximalzahl des letzten Spiels.";
    int previous = -1;
    std::string changes;
    for (const auto& [monday, m] : c.weekMaximum) {
        if (m.second == previous) continue;
        changes += std::string(changes.empty() ? " " : "; ") + "ab " + weekLabel(monday) + ": bis " + number(m.second);
        previous = m.second;
    }
    return out + changes + "</p></div>";
}

std::string factsSection(const ChildFigures& c) {
    std::string out = "<div class=\"grid\">";
    out += factTable("Kleines Einmaleins: \u00B7", "\u00B7", 1, 10, [&](int i, int j) { return c.fact('*', i, j); });
    out += factTable("Geteilt: Zeile der Teiler, Spalte das Ergebnis", ":", 1, 10,
                     [&](int i, int j) { return c.fact(':', i * j, i); });
    out += factTable("Plus: die beiden Zahlen", "+", 0, 10, [&](int i, int j) { return c.fact('+', i, j); });
    out += factTable("Minus: Zeile die abgezogene Zahl, Spalte das Ergebnis", "\u2212", 0, 10,
                     [&](int i, int j) { return c.fact('-', i + j, i); });
    return out +
           "</div><p class=\"quiet legend\"><span>\u2713 90\u2013100\u00A0% richtig (gr\u00FCn)</span> <span>~ "
           "60\u201389\u00A0% (gelb)</span> <span>\u2717 unter 60\u00A0% (rot)</span> <span>\u00B7 noch nicht "
           "gerechnet</span> Die kleine Zahl: Prozent richtig.</p>";
}

std::string missedSection(const ChildFigures& c) {
    const std::vector<const Fact*> missed = c.missedFacts();
    std::string out = "<div class=\"block\"><h3>Am h\u00E4ufigsten falsch</h3>";
    if (missed.empty()) return out + "<p>Keine Aufgabe falsch.</p></div>";
    out +=
        "<div class=\"wide\"><table><tr><th class=\"l\">Aufgabe</th><th>falsch</th><th>gerechnet</th>"
        "<th class=\"l\">gegebene Antworten</th></tr>";
    for (size_t i = 0; i < missed.size() && i < 12; ++i) {
        const Fact& f = *missed[i];
        std::string slips;
        for (const WrongAnswer& w : f.wrongAnswers)
            slips +=
                (slips.empty() ? "" : "; ") + slipText(w) + (w.count > 1 ? " (" + number(w.count) + "\u00D7)" : "");
        out += "<tr><td class=\"l\">" + taskText(f.op, f.a, f.b) + "</td><td>" + number(f.misses) + "</td><td>" +
               number(f.share.total) + "</td><td class=\"l\">" + slips + "</td></tr>";
    }
    return out + "</table></div></div>";
}

std::string duelsSection(const ChildFigures& c) {
    std::string out = "<div class=\"block\"><h3>Duelle</h3>";
    if (c.duels.empty()) return out + "<p>Noch kein Spiel zu zweit.</p></div>";
    out +=
        "<div class=\"wide\"><table><tr><th class=\"l\">gegen</th><th>Spiele</th><th>gewonnen</th><th>verloren</th>"
        "<th>unentschieden</th></tr>";
    for (const auto& [opponent, d] : c.duels)
        out += "<tr><td class=\"l\">" + escapeHtml(opponent) + "</td><td>" + number(d.won + d.lost + d.draws) +
               "</td><td>" + number(d.won) + "</td><td>" + number(d.lost) + "</td><td>" + number(d.draws) +
               "</td></tr>";
    return out + "</table></div></div>";
}

std::string timesSection(const ChildFigures& c) {
    std::string out =
        "<div class=\"block\"><h3>Zeit je Aufgabe</h3><p class=\"quiet\">Nur zur Information: wie lange ein "
        "Antwortk\u00E4stchen meist offen war (der mittlere Wert, der Median). Es gibt keine Zeitgrenze.</p>"
        "<table><tr>";
    for (int op = 0; op < 4; ++op) out += "<th>" + operationHeading(op) + "</th>";
    out += "</tr><tr>";
    for (int op = 0; op < 4; ++op) {
        const int t = c.medianTenths(op);
        out += "<td>" + (t < 0 ? std::string("\u2013") : tenthsText(t) + "\u00A0s") + "</td>";
    }
    return out + "</tr></table></div>";
}

std::string childSection(const ChildFigures& c) {
    std::string out = "<section class=\"child\"><h2>" + escapeHtml(c.name) + "</h2>";
    out += "<p>" + number(c.games) + (c.games == 1 ? " Spiel" : " Spiele") + ", " + number(c.all.total) +
           " Aufgaben, davon " + percentText(c.all) + " richtig; zuletzt gespielt am " + momentText(c.latest) +
           " mit der Maximalzahl " + number(c.latest.maximum) + ".</p>";
    out += weeksSection(c) + modesSection(c) + rangeSection(c) + factsSection(c) + missedSection(c) + duelsSection(c) +
           timesSection(c);
    return out + "</section>";
}

std::string damagedNote(long damaged) {
    if (damaged == 0) return "<p>Keine besch\u00E4digten Zeilen.</p>";
    return "<p>" + number(damaged) + (damaged == 1 ? " besch\u00E4digte Zeile" : " besch\u00E4digte Zeilen") +
           " im Verlauf \u00FCbersprungen.</p>";
}

std::string privacyNote(const ReportRequest& request) {
    return "<div class=\"note block\"><h3>Datenschutz</h3><p>Alles bleibt auf diesem Ger\u00E4t: das Spiel schickt "
           "nichts weg, und dieser Bericht l\u00E4dt nichts nach. Der Verlauf steht in <code>" +
           escapeHtml(request.historyAt) + "</code>. " + escapeHtml(request.forgetHint) +
           " Wer eine fr\u00FCher gesicherte oder von einem anderen Ger\u00E4t geholte Verlaufsdatei wieder "
           "einliest, holt ihre Zeilen zur\u00FCck.</p></div>";
}

}  // namespace

bool makeReport(const Pieces& history, const ReportRequest& request, std::string& html) {
    Gatherer gatherer(request.name);
    const ReadCounts counts = readHistory(history, [&](const Row& r) { gatherer.add(r); });
    if (!request.name.empty() && !gatherer.knows(request.name)) return false;
    const std::vector<const ChildFigures*> children = gatherer.finish();

    const std::string title =
        request.name.empty() ? "Was jedes Kind gelernt hat" : "Was " + escapeHtml(request.name) + " gelernt hat";
    html = pageStart(title + " \u2013 VIREZI-PLOXTER", kStyle);
    html += "<header><h1>" + title + "</h1><p class=\"quiet\">VIREZI-PLOXTER, Bericht vom " +
            escapeHtml(request.madeOn) + "</p>";
    html += summaryTable(children);
    if (children.empty()) html += "<p>Im Verlauf steht noch kein gez\u00E4hltes Spiel.</p>";
    html += damagedNote(counts.damaged) + privacyNote(request) + "</header>\n";
    for (const ChildFigures* c : children) html += childSection(*c) + "\n";
    html += "</body></html>\n";
    return true;
}

bool makeReport(std::string_view history, const ReportRequest& request, std::string& html) {
    return makeReport([&](const auto& piece) { piece(history); }, request, html);
}

}  // namespace vp::history
