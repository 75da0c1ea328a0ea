/*
 * Turns one child's history into a printable page of tasks and their answers. planSheet reads the
 * history, puts the facts due for practice first and fills the rest with fresh draws; makeSheet
 * calls it, then writes the same task list twice, once with empty boxes and once with the numbers
 * in them. The note under the tasks counts the missed ones and relies on their standing first. The
 * string_view overloads wrap their bytes as one piece and hand over to the Pieces versions.
 */
#include "history/sheet.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "history/gatherer.h"
#include "history/history.h"
#include "history/page.h"
#include "history/practice.h"
#include "screens/game/task_generator.h"

namespace vp::history {

namespace {

// The task as the sheet prints it: the number asked is a box, or, on the
// answers' page, the number in bold.
std::string written(const TaskAsked& t, bool answer) {
    // For 7 + 5 = 12 with Mode::Second, asked is 5: the tasks show 7 + box = 12, the answers the
    // same line with a bold 5 in the box.
    const int asked = t.mode == Mode::First ? t.first : t.mode == Mode::Second ? t.second : t.result;
    const std::string box = answer ? "<b class=\"box\">" + number(asked) + "</b>" : "<span class=\"box\"></span>";
    const std::string sign = " " + operatorSign(t.op) + " ";
    const std::string first = t.mode == Mode::First ? box : number(t.first);
    const std::string second = t.mode == Mode::Second ? box : number(t.second);
    const std::string result = t.mode == Mode::Result ? box : number(t.result);
    return first + sign + second + " = " + result;
}

// Twenty tasks in two columns are ten rows of 20.5 mm, 205 mm of the 265 mm an A4 page has between
// its margins; a taller row can push the last tasks onto a second page. In print the details'
// content is forced visible, so the answers come out even if nobody opened them.
constexpr const char* kStyle = R"(
@page{size:A4;margin:16mm 16mm}
*{box-sizing:border-box}
body{font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;color:#111;margin:0 auto;padding:12px;max-width:48em;
-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:20pt;margin:0 0 .2em}
.who{display:flex;flex-wrap:wrap;gap:.4em 3em;font-size:13pt;margin:0 0 1.2em;padding-bottom:.5em;border-bottom:2px solid #111}
ol{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:1fr 1fr;gap:0 2em}
li{font-size:17pt;height:20.5mm;display:flex;align-items:center;break-inside:avoid;white-space:nowrap}
li .n{display:inline-block;width:2.2em;color:#555;font-size:12pt}
.box{display:inline-block;min-width:2.6em;height:1.45em;border:1.5px solid #111;border-radius:3px;vertical-align:middle;
text-align:center;line-height:1.35em;margin:0 .1em}
b.box{font-weight:bold;border-color:#888}
.answers li{font-size:14pt;height:12mm}
.note{color:#333;font-size:12pt;margin-top:1em}
summary{font-size:13pt;margin:1.5em 0 .5em;cursor:pointer}
.blank{display:none}
@media (max-width:36em){ol{grid-template-columns:1fr}li{height:auto;padding:.5em 0}}
@media print{body{padding:0;max-width:none}summary{display:none}
details::details-content{content-visibility:visible;display:contents}
.blank{display:block;break-before:page;page-break-before:always;padding-top:120mm;text-align:center;color:#555;
font-size:10pt}
.answers{break-before:page;page-break-before:always}}
)";

}  // namespace

bool planSheet(const Pieces& history, const std::string& name, std::uint32_t seed, std::vector<SheetTask>& tasks) {
    // Emptied before the first return, so a false result leaves no tasks of an earlier call
    // behind.
    tasks.clear();
    if (name.empty()) return false;  // a sheet is for one child, and a child has a name
    Gatherer gatherer(name);
    // A sheet is about one child, and most of a class's history is the
    // others': their lines are split but never read.
    readHistory(
        history, [&](const Row& r) { gatherer.add(r); }, {}, [&](std::string_view child) { return child == name; });
    // Must come before front(), which needs at least one child in the list.
    if (!gatherer.knows(name)) return false;
    const ChildFigures& c = *gatherer.finish().front();
    std::unordered_set<std::uint64_t> onSheet;
    const std::int16_t max = latestMaximum(c);
    std::vector<const Fact*> due = dueFacts(c, max);
    // Cut from the end, so the facts dueFacts ranks first stay: of 25 due, the first 20 are
    // printed and the loop for fresh tasks never runs.
    if (due.size() > kSheetTasks) due.resize(kSheetTasks);
    for (const Fact* f : due) {
        tasks.push_back({f->lastMissed, false});
        // Remembered by fact, so that a fresh draw can be checked against the missed ones too.
        onSheet.insert(factKey(f->op, f->a, f->b));
    }
    std::vector<char> operations;
    for (char op : c.latest.operations)
        if (op) operations.push_back(op);
    // The slot is taken modulo the number of operations, which must not be zero.
    if (operations.empty()) operations.push_back('+');
    const Text mode(modeText(c.latest.mode));
    // Only the low 24 bits count: 0x01000005 and 5 give the same sheet.
    std::uint32_t state = seed & 0xFFFFFFu;
    // The slot counts fresh tasks only, so the operations take turns from the first one whatever
    // number of missed tasks came before: with + and -, the slots 0, 1, 2 get +, -, +.
    for (size_t slot = 0; static_cast<int>(tasks.size()) < kSheetTasks; ++slot) {
        const char op = operations[slot % operations.size()];
        // A small range has few tasks; past a few tries a repeat is fine.
        Task t;
        // The last of the 24 draws is kept even if it is a repeat, so each slot adds exactly one
        // task and the outer loop ends.
        for (int attempt = 0; attempt < 24; ++attempt) {
            t = drawTask(op, max, mode, state);
            if (!onSheet.count(factKey(op, t.firstOperand, t.secondOperand))) break;
        }
        onSheet.insert(factKey(op, t.firstOperand, t.secondOperand));
        tasks.push_back({{op, t.firstOperand, t.secondOperand, t.result, c.latest.mode}, true});
    }
    return true;
}

std::string sheetStyle() { return pageStyle(kStyle); }

bool makeSheet(const Pieces& history, const SheetRequest& request, platform::Utf8& made) {
    std::vector<SheetTask> tasks;
    // On false the caller's page is left untouched; it is assigned only at the end.
    if (!planSheet(history, request.name, request.seed, tasks)) return false;
    // The history is searched with the name as given; the page gets the escaped one.
    const std::string name = escapeHtml(request.name);
    std::string html = pageStart("\u00DCbungsblatt f\u00FCr " + name, kStyle);
    // The tasks, and on a page of their own the same with their answers.
    auto page = [&](const char* title, bool answers) {
        std::string out = std::string("<h1>") + title + "</h1><p class=\"who\"><span>Name: <b>" + name +
                          "</b></span><span>Datum: " + escapeHtml(request.madeOn) + "</span></p><ol>";
        // Both pages walk the same list in the same order, so an answer has its task's number.
        for (size_t i = 0; i < tasks.size(); ++i)
            out += "<li><span class=\"n\">" + number(static_cast<long>(i) + 1) + ".</span>" +
                   written(tasks[i].task, answers) + "</li>";
        return out + "</ol>";
    };
    html += "<section>" + page("\u00DCbungsblatt", false);
    // Three missed tasks read "Aufgabe 1–3", a single one "Aufgabe 1"; none and all twenty have
    // sentences of their own.
    const long missed = std::count_if(tasks.begin(), tasks.end(), [](const SheetTask& t) { return !t.fresh; });
    html += "<p class=\"note\">" +
            (missed == 0             ? std::string("Neue Aufgaben zum \u00DCben.")
             : missed == kSheetTasks ? std::string("Aufgaben, die beim Spielen falsch waren.")
                                     : "Aufgabe 1" + (missed > 1 ? "\u2013" + number(missed) : std::string()) +
                                           ": beim Spielen falsch; die \u00FCbrigen: neue Aufgaben zum \u00DCben.") +
            "</p></section>\n";
    // Printed on both sides, the answers are on a sheet of their own, never
    // on the back of the tasks; on the screen they wait behind a click.
    html += "<p class=\"blank\">Diese Seite bleibt leer: die L\u00F6sungen stehen auf einem eigenen Blatt.</p>\n";
    html += "<details><summary>L\u00F6sungen zeigen</summary><section class=\"answers\">" +
            page("L\u00F6sungen", true) + "</section></details>\n</body></html>\n";
    made = platform::Utf8(std::move(html));
    return true;
}

bool planSheet(std::string_view history, const std::string& name, std::uint32_t seed, std::vector<SheetTask>& tasks) {
    // The lambda holds the view by reference and copies nothing, so the bytes must stay alive
    // until the call returns.
    return planSheet([&](const auto& piece) { piece(history); }, name, seed, tasks);
}

bool makeSheet(std::string_view history, const SheetRequest& request, platform::Utf8& html) {
    return makeSheet([&](const auto& piece) { piece(history); }, request, html);
}

}  // namespace vp::history
