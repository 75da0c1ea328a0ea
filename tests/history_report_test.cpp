// What the report and the practice sheet make of a small history written
// by hand; every figure below is worked out from the lines as written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "history/calendar.h"
#include "history/chart.h"
#include "history/figures.h"
#include "history/gatherer.h"
#include "history/page.h"
#include "history/report.h"
#include "history/sheet.h"
#include "platform/testing.h"
#include "screens/game/task_generator.h"
#include "tests/support.h"

namespace vp::history {
namespace {

// G1 Mon 02.03. Lea (3 right) beats Tom (1 right), result asked.
// G2 Wed 04.03. Tom (4) beats Lea (2), first number asked.
// G3 Tue 10.03. Lea alone, second number asked, "*" only, 3 right.
// G4 Wed 11.03. Mia alone, "+" only.
// G5 Thu 12.03. Tom alone, "*" only, 4 right: 6 * 9 right three times in a row.
// And one damaged line.
const char* const kHistory =
    "\xEF\xBB\xBFSpiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;"
    "Eingabe;Richtig;Sekunden;Ausgang\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;1;Lea;Tom;20;N;+;3;4;7;7;1;1,0;gewonnen\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;2;Lea;Tom;20;N;-;9;4;5;5;1;1,0;gewonnen\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;3;Lea;Tom;20;N;:;56;7;8;8;1;1,0;gewonnen\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;4;Lea;Tom;20;N;*;7;8;56;54;0;4,0;gewonnen\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;2;1;Tom;Lea;20;N;+;2;5;7;7;1;1,0;verloren\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;2;2;Tom;Lea;20;N;-;8;3;5;4;0;1,0;verloren\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;2;3;Tom;Lea;20;N;:;12;4;3;4;0;1,0;verloren\r\n"
    "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;2;4;Tom;Lea;20;N;*;6;9;54;56;0;1,0;verloren\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;1;1;Lea;Tom;20;L1;+;3;4;7;3;1;1,0;verloren\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;1;2;Lea;Tom;20;L1;-;10;6;4;10;1;1,0;verloren\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;1;3;Lea;Tom;20;L1;:;54;9;6;9;0;1,0;verloren\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;1;4;Lea;Tom;20;L1;*;8;7;56;6;0;6,5;verloren\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;2;1;Tom;Lea;20;L1;+;5;5;10;5;1;1,0;gewonnen\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;2;2;Tom;Lea;20;L1;-;7;2;5;7;1;1,0;gewonnen\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;2;3;Tom;Lea;20;L1;:;20;5;4;20;1;1,0;gewonnen\r\n"
    "S-20260304-100000-00000002;2026-03-04T10:00:00+01:00;2;4;Tom;Lea;20;L1;*;9;6;54;9;1;1,0;gewonnen\r\n"
    "S-20260310-100000-00000003;2026-03-10T10:00:00+01:00;1;1;Lea;;30;L2;*;7;8;56;8;1;2,0;verloren\r\n"
    "S-20260310-100000-00000003;2026-03-10T10:00:00+01:00;1;2;Lea;;30;L2;*;8;7;56;7;1;3,0;verloren\r\n"
    "S-20260310-100000-00000003;2026-03-10T10:00:00+01:00;1;3;Lea;;30;L2;*;3;4;12;4;1;5,0;verloren\r\n"
    "S-20260310-100000-00000003;2026-03-10T10:00:00+01:00;1;4;Lea;;30;L2;*;2;5;10;;0;0,0;verloren\r\n"
    "kaputt;;\r\n"
    "S-20260311-100000-00000004;2026-03-11T10:00:00+01:00;1;1;Mia;;10;N;+;2;3;5;6;0;1,0;verloren\r\n"
    "S-20260311-100000-00000004;2026-03-11T10:00:00+01:00;1;2;Mia;;10;N;+;4;4;8;8;1;1,0;verloren\r\n"
    "S-20260311-100000-00000004;2026-03-11T10:00:00+01:00;1;3;Mia;;10;N;+;1;1;2;2;1;1,0;verloren\r\n"
    "S-20260311-100000-00000004;2026-03-11T10:00:00+01:00;1;4;Mia;;10;N;+;5;5;10;10;1;1,0;verloren\r\n"
    "S-20260312-160000-00000005;2026-03-12T16:00:00+01:00;1;1;Tom;;20;N;*;6;9;54;54;1;1,0;gewonnen\r\n"
    "S-20260312-160000-00000005;2026-03-12T16:00:00+01:00;1;2;Tom;;20;N;*;9;6;54;54;1;1,0;gewonnen\r\n"
    "S-20260312-160000-00000005;2026-03-12T16:00:00+01:00;1;3;Tom;;20;N;*;2;2;4;4;1;1,0;gewonnen\r\n"
    "S-20260312-160000-00000005;2026-03-12T16:00:00+01:00;1;4;Tom;;20;N;*;3;3;9;9;1;1,0;gewonnen\r\n";

struct Gathered {
    Gatherer gatherer;
    std::vector<const ChildFigures*> children;
    const ChildFigures& child(const std::string& name) const {
        for (const ChildFigures* c : children)
            if (c->name == name) return *c;
        throw std::runtime_error("no " + name);
    }
};

std::unique_ptr<Gathered> gather(std::string_view history, const std::string& only = {}) {
    auto g = std::make_unique<Gathered>(Gathered{Gatherer(only), {}});
    readHistory(history, [&](const Row& r) { g->gatherer.add(r); });
    g->children = g->gatherer.finish();
    return g;
}

int day(int y, int m, int d) {
    long long instant;
    int local;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT12:00:00Z", y, m, d);
    EXPECT_TRUE(parseDate(text, instant, local));
    return local;
}

const int kChristmas = day(2026, 12, 25);

// What a report is asked for; the day fixed, the place a plain file.
ReportRequest asked(const std::string& name = {}, int today = kChristmas) {
    ReportRequest r;
    r.name = name;
    r.historyAt = "verlauf.csv";
    r.today = today;
    r.forgetHint = "--forget NAME";
    return r;
}

std::string reportOf(std::string_view history, const ReportRequest& request = asked()) {
    platform::Utf8 html;
    EXPECT_TRUE(makeReport(history, request, html));
    return html.bytes();
}

// The text of the overview's cell of one child: the row that starts with
// the name, the cell of the label.
std::string overviewCell(const std::string& html, const std::string& child, const std::string& label) {
    const size_t row = html.find("data-label=\"Kind\">" + child + "<");
    if (row == std::string::npos) return "(no row of " + child + ")";
    const std::string start = "data-label=\"" + label + "\">";
    const size_t at = html.find(start, row);
    if (at == std::string::npos) return "(no cell " + label + ")";
    const size_t from = at + start.size();
    return html.substr(from, html.find("</td>", from) - from);
}

TEST(HistoryReport, FiguresOfEachChild) {
    auto g = gather(kHistory);
    ASSERT_EQ(g->children.size(), 3u);
    EXPECT_EQ(g->children[0]->name, "Lea");  // by name
    EXPECT_EQ(g->children[1]->name, "Mia");
    EXPECT_EQ(g->children[2]->name, "Tom");

    const ChildFigures& lea = g->child("Lea");
    EXPECT_EQ(lea.games, 3);
    EXPECT_EQ(lea.all.total, 12);
    EXPECT_EQ(lea.all.right, 8);
    EXPECT_EQ(lea.all.percent(), 67);
    EXPECT_EQ(lea.lastTen().percent(), 67);
    // + 2 of 2, - 2 of 2, : 1 of 2, * 3 of 6: too few of each to tell
    // which is hardest.
    const int right[4] = {2, 2, 1, 3}, total[4] = {2, 2, 2, 6};
    for (int op = 0; op < 4; ++op) {
        EXPECT_EQ(lea.operations[op].right, right[op]) << op;
        EXPECT_EQ(lea.operations[op].total, total[op]) << op;
    }
    EXPECT_EQ(lea.hardest().kind, Hardest::Kind::TooFew);
    // Result asked 3 of 4 (G1), first number 2 of 4 (G2), second 3 of 4 (G3).
    EXPECT_EQ(lea.modes[0].percent(), 75);
    EXPECT_EQ(lea.modes[1].percent(), 50);
    EXPECT_EQ(lea.modes[2].percent(), 75);
    // Two weeks: from Monday 02.03. and from Monday 09.03.
    ASSERT_EQ(lea.weeks.size(), 2u);
    const auto first = lea.weeks.begin(), second = std::next(first);
    EXPECT_EQ(first->first, day(2026, 3, 2));
    EXPECT_EQ(dayText(first->first), "02.03.2026");
    EXPECT_EQ(isoWeek(first->first), 10);
    EXPECT_EQ(first->second.operations[2].percent(), 50);
    EXPECT_EQ(first->second.operations[3].percent(), 0);
    EXPECT_EQ(second->first, day(2026, 3, 9));
    EXPECT_EQ(second->second.operations[3].percent(), 75);
    EXPECT_EQ(second->second.operations[0].total, 0);
    EXPECT_EQ(lea.latest.maximum, 30);
    // "*" was open 4,0 6,5 2,0 3,0 5,0 seconds and once never: 4,0.
    EXPECT_EQ(lea.medianTenths(3), 40);
    EXPECT_EQ(lea.medianTenths(0), 10);

    // 7 * 8 (G1, 54), 8 * 7 (G2, first number 6), both right in G3: one fact.
    const Fact* f = lea.fact('*', 8, 7);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, lea.fact('*', 7, 8));
    EXPECT_EQ(f->share.total, 4);
    EXPECT_EQ(f->share.right, 2);
    EXPECT_EQ(f->misses, 2);
    const std::vector<WrongAnswer>& wrong = f->wrongAnswers;
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_EQ(wrong[0].task, (TaskAsked{'*', 7, 8, 56, Mode::Result}));
    EXPECT_EQ(wrong[0].answer, 54);
    EXPECT_EQ(wrong[1].task, (TaskAsked{'*', 8, 7, 56, Mode::First}));
    EXPECT_EQ(wrong[1].answer, 6);
    // ":" keeps its order: 54 : 9 is not 9 : 54.
    EXPECT_NE(lea.fact(':', 54, 9), nullptr);
    EXPECT_EQ(lea.fact(':', 9, 54), nullptr);

    const ChildFigures& tom = g->child("Tom");
    EXPECT_EQ(tom.games, 3);
    EXPECT_EQ(tom.all.right, 9);  // 1 + 4 + 4
    ASSERT_EQ(lea.duels.size(), 1u);
    EXPECT_EQ(lea.duels.at("Tom").won, 1);
    EXPECT_EQ(lea.duels.at("Tom").lost, 1);
    EXPECT_EQ(tom.duels.at("Lea").won, 1);
    EXPECT_EQ(tom.duels.at("Lea").lost, 1);
    EXPECT_EQ(tom.duels.at("Lea").draws, 0);
    EXPECT_TRUE(g->child("Mia").duels.empty());
    EXPECT_EQ(g->child("Mia").hardest().kind, Hardest::Kind::TooFew);
}

// Lines whose date does not read are damaged: they count for nobody, the
// same in the whole class's report as in each child's alone, and both
// children of a duel tell the same record of it.
//   G1 02.03. Lea (3 of 4) against Tom, whose four lines a spreadsheet
//      gave another date form: Lea's game, but no duel for either.
//   G2 04.03. Lea wins against Tom; her first line's date is damaged.
//   A line without fields, and a game of Lea's on 17.03. whose date is junk.
const char* const kDamaged =
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;1;Lea;Tom;10;N;+;1;1;2;2;1;1,0;gewonnen\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;2;Lea;Tom;10;N;+;2;1;3;3;1;1,0;gewonnen\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;3;Lea;Tom;10;N;+;3;1;4;4;1;1,0;gewonnen\r\n"
    "S-20260302-100000-0000000a;2026-03-02T10:00:00+01:00;1;4;Lea;Tom;10;N;+;4;1;5;6;0;1,0;gewonnen\r\n"
    "S-20260302-100000-0000000a;02.03.2026 10:00;2;1;Tom;Lea;10;N;+;1;2;3;3;1;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;02.03.2026 10:00;2;2;Tom;Lea;10;N;+;2;2;4;4;1;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;02.03.2026 10:00;2;3;Tom;Lea;10;N;+;3;2;5;4;0;1,0;verloren\r\n"
    "S-20260302-100000-0000000a;02.03.2026 10:00;2;4;Tom;Lea;10;N;+;4;2;6;5;0;1,0;verloren\r\n"
    "S-20260304-100000-0000000b;04.03.2026;1;1;Lea;Tom;10;N;-;5;1;4;4;1;1,0;gewonnen\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;1;2;Lea;Tom;10;N;-;5;2;3;3;1;1,0;gewonnen\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;1;3;Lea;Tom;10;N;-;5;3;2;2;1;1,0;gewonnen\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;1;4;Lea;Tom;10;N;-;5;4;1;1;1;1,0;gewonnen\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;2;1;Tom;Lea;10;N;-;6;1;5;5;1;1,0;verloren\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;2;2;Tom;Lea;10;N;-;6;2;4;4;1;1,0;verloren\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;2;3;Tom;Lea;10;N;-;6;3;3;2;0;1,0;verloren\r\n"
    "S-20260304-100000-0000000b;2026-03-04T10:00:00+01:00;2;4;Tom;Lea;10;N;-;6;4;2;1;0;1,0;verloren\r\n"
    "kaputt;;\r\n"
    "S-20260317-100000-0000000c;kaputt;1;1;Lea;;10;N;+;1;1;2;2;1;1,0;gewonnen\r\n";

TEST(HistoryReport, DamagedLinesCountNowhereAndBothSidesOfADuelAgree) {
    for (const std::string only : {"", "Lea"}) {
        SCOPED_TRACE("only " + only);
        auto g = gather(kDamaged, only);
        const ChildFigures& lea = g->child("Lea");
        EXPECT_EQ(lea.games, 2);
        EXPECT_EQ(lea.all.total, 7);  // 4 of G1, 3 of G2
        EXPECT_EQ(lea.all.right, 6);
        ASSERT_EQ(lea.weeks.size(), 1u);
        EXPECT_EQ(lea.weeks.begin()->first, day(2026, 3, 2));
        EXPECT_EQ(lea.latest.day, day(2026, 3, 4));
        ASSERT_EQ(lea.duels.size(), 1u);
        EXPECT_EQ(lea.duels.at("Tom").won, 1);  // G2 only
        EXPECT_EQ(lea.duels.at("Tom").lost + lea.duels.at("Tom").draws, 0);
    }
    for (const std::string only : {"", "Tom"}) {
        SCOPED_TRACE("only " + only);
        auto g = gather(kDamaged, only);
        const ChildFigures& tom = g->child("Tom");
        EXPECT_EQ(tom.games, 1);
        EXPECT_EQ(tom.all.total, 4);
        EXPECT_EQ(tom.duels.at("Lea").lost, 1);
        EXPECT_EQ(tom.duels.at("Lea").won + tom.duels.at("Lea").draws, 0);
    }
    // The class counts every damaged line; a child's page only those that
    // hold the child's name: Lea's the four of Tom's that name her as
    // opponent, her own two; Tom's his four and Lea's one naming him.
    EXPECT_NE(reportOf(kDamaged).find("7 besch\u00E4digte Zeilen im Verlauf"), std::string::npos);
    const std::string lea = reportOf(kDamaged, asked("Lea"));
    EXPECT_NE(lea.find("6 besch\u00E4digte Zeilen mit dem Namen Lea im Verlauf"), std::string::npos);
    EXPECT_EQ(lea.find("7 besch\u00E4digte"), std::string::npos);
    EXPECT_NE(lea.find("data-label=\"zuletzt gespielt\">vor 296 Tagen, 04.03.2026<"), std::string::npos);
    EXPECT_NE(reportOf(kDamaged, asked("Tom")).find("5 besch\u00E4digte Zeilen mit dem Namen Tom im Verlauf"),
              std::string::npos);

    // A duel's lines sorted by task, the two sides taking turns: still one
    // duel, one game each.
    std::string sorted;
    std::vector<std::string> lines;
    std::istringstream in(kDamaged);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("S-20260304", 0) == 0 && l.find("04.03.2026") == std::string::npos) lines.push_back(l + "\n");
    ASSERT_EQ(lines.size(), 7u);
    for (size_t i = 0; i < 3; ++i) sorted += lines[i] + lines[i + 3];
    sorted += lines[6];
    auto g = gather(sorted);
    EXPECT_EQ(g->child("Lea").games, 1);
    EXPECT_EQ(g->child("Tom").games, 1);
    EXPECT_EQ(g->child("Lea").duels.at("Tom").won, 1);
    EXPECT_EQ(g->child("Tom").duels.at("Lea").lost, 1);
}

// Lines of one child's games, four tasks a game, one task a line: each
// operation with as many tasks and right ones as asked, each task open
// for the tenths asked (a game a day from 02.03.2026).
struct Tasks {
    char op;
    int right, total;
};
std::string linesOf(const std::string& name, const std::vector<Tasks>& tasks, const std::vector<int>& tenths = {}) {
    std::string out;
    int n = 0;
    auto add = [&](char op, bool right, int open) {
        const int game = n / 4, task = n % 4 + 1;
        char date[32], id[40];
        std::snprintf(date, sizeof date, "2026-03-%02dT10:00:00+01:00", 2 + game % 28);
        std::snprintf(id, sizeof id, "S-202603%02d-100000-%08x", 2 + game % 28, game);
        out += std::string(id) + ";" + date + ";1;" + std::to_string(task) + ";" + name + ";;20;N;" + op + ";1;1;2;" +
               (right ? "2" : "3") + ";" + (right ? "1" : "0") + ";" + std::to_string(open / 10) + "," +
               std::to_string(open % 10) + ";verloren\r\n";
        ++n;
    };
    for (const Tasks& t : tasks)
        for (int i = 0; i < t.total; ++i) add(t.op, i < t.right, 10);
    for (int open : tenths) add('+', true, open);
    return out;
}

// "Am schwersten" names an operation only after enough tasks and only
// beside others; every operation within one task's worth of the lowest
// share (1/n of its own count n) is named with it.
TEST(HistoryReport, TheHardestOperationIsNamedOnlyWhenItCanBeTold) {
    struct Case {
        const char* what;
        std::vector<Tasks> tasks;
        Hardest::Kind kind;
        std::vector<int> operations;
        const char* words;
    };
    const Case cases[] = {
        {"fewer than 10 tasks in each",
         {{'+', 5, 9}, {'-', 9, 9}, {'*', 0, 3}},
         Hardest::Kind::TooFew,
         {},
         "noch zu wenig Aufgaben (21)"},
        {"all right", {{'+', 10, 10}, {'-', 3, 3}}, Hardest::Kind::AllRight, {}, "keine \u2014 alles sicher"},
        {"one with 10, whatever the others",
         {{'+', 8, 10}, {'-', 2, 4}},
         Hardest::Kind::Only,
         {0},
         "nur bei + Plus genug Aufgaben: 80\u00A0%"},
        {"one lowest, the next 2 tasks' worth above",
         {{'+', 9, 10}, {'-', 6, 10}, {':', 8, 10}},
         Hardest::Kind::Lowest,
         {1},
         "\u2212 Minus (60\u00A0%)"},
        {"within one task's worth, each by its own count",
         {{'+', 65, 100}, {'-', 12, 20}, {':', 31, 50}, {'*', 13, 20}},
         Hardest::Kind::Lowest,
         {1, 2, 3},
         "\u2212 Minus (60\u00A0%), : Geteilt (62\u00A0%), \u00B7 Mal (65\u00A0%)"},
        {"an operation of fewer than 10 left out however low",
         {{'+', 9, 10}, {'-', 8, 10}, {':', 0, 3}},
         Hardest::Kind::Lowest,
         {0, 1},
         "+ Plus (90\u00A0%), \u2212 Minus (80\u00A0%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string history = linesOf("Ida", c.tasks);
        auto g = gather(history);
        const Hardest h = g->child("Ida").hardest();
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.operations, c.operations);
        EXPECT_EQ(overviewCell(reportOf(history), "Ida", "am schwersten"), c.words);
    }
}

// The median of the times a box was open: of an even number, the mean of
// the two middle ones; a box never opened is left out.
TEST(HistoryReport, TheMedianTimeOfAnEvenNumberIsTheMeanOfTheMiddleTwo) {
    struct Case {
        std::vector<int> tenths;
        int median;
    };
    const Case cases[] = {
        {{16, 26}, 21},          // 1,6 and 2,6 s: 2,1 s
        {{16, 27}, 22},          // 2,15 rounded half up
        {{10, 10, 40, 40}, 25},  // the middle two, not the ends
        {{30, 10, 20}, 20},      // odd: the middle one, in any order
        {{0, 16, 26}, 21},       // never opened: not a time
        {{0}, -1},
    };
    for (const Case& c : cases) {
        auto g = gather(linesOf("Ida", {}, c.tenths));
        EXPECT_EQ(g->child("Ida").medianTenths(0), c.median) << ::testing::PrintToString(c.tenths);
    }
    EXPECT_NE(reportOf(linesOf("Ida", {}, {16, 26})).find("<td>2,1\u00A0s</td>"), std::string::npos);
}

// How much, how often, how recently: games, days played and the time in
// the answer boxes per week and in all, the day being the line's own
// local day; the last game in words against the day the report is made.
TEST(HistoryReport, PracticeTimeDaysAndTheLastGameInWords) {
    const std::string game = ";1;1;Ida;;20;N;+;1;1;2;2;1;";
    // Week of Monday 02.03.: two games on the Monday, one on Wednesday;
    // week of 09.03.: one on Sunday 15.03. late in the evening at UTC-5,
    // Monday in UTC.
    const std::string history =
        "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00" + game + "12,5;gewonnen\r\n" +
        "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;2;Ida;;20;N;+;1;2;3;3;1;37,5;gewonnen\r\n" +
        "S-20260302-160000-00000002;2026-03-02T16:00:00+01:00" + game + "60,0;gewonnen\r\n" +
        "S-20260304-100000-00000003;2026-03-04T10:00:00+01:00" + game + "20,0;gewonnen\r\n" +
        "S-20260315-233000-00000004;2026-03-15T23:30:00-05:00" + game + "45,2;gewonnen\r\n";
    auto g = gather(history);
    const ChildFigures& ida = g->child("Ida");
    EXPECT_EQ(ida.games, 4);
    EXPECT_EQ(ida.daysPlayed(), 3);
    EXPECT_EQ(ida.answeringTenths, 1752);
    ASSERT_EQ(ida.weeks.size(), 2u);
    const Week& first = ida.weeks.at(day(2026, 3, 2));
    const Week& second = ida.weeks.at(day(2026, 3, 9));
    EXPECT_EQ(first.games, 3);
    EXPECT_EQ(first.daysPlayed(), 2);
    EXPECT_EQ(first.answeringTenths, 1300);
    EXPECT_EQ(second.games, 1);
    EXPECT_EQ(second.daysPlayed(), 1);
    EXPECT_EQ(second.answeringTenths, 452);

    const std::string html = reportOf(history, asked({}, day(2026, 3, 20)));
    EXPECT_NE(html.find("Stand: 20.03.2026"), std::string::npos);
    EXPECT_EQ(overviewCell(html, "Ida", "Spiele"), "4");
    EXPECT_EQ(overviewCell(html, "Ida", "Tage gespielt"), "3");
    EXPECT_EQ(overviewCell(html, "Ida", "Zeit in den Antwortfeldern"), "3\u00A0min");  // 175 s
    EXPECT_NE(html.find("KW\u00A010, 02.03.2026</td><td>3</td><td>2</td><td>2\u00A0min</td>"), std::string::npos);
    EXPECT_NE(html.find("KW\u00A011, 09.03.2026</td><td>1</td><td>1</td><td>45\u00A0s</td>"), std::string::npos);
    EXPECT_NE(html.find("4 Spiele an 3 Tagen"), std::string::npos);

    struct Case {
        int today;
        const char* words;
    };
    const Case cases[] = {
        {day(2026, 3, 15), "heute, 15.03.2026"},
        {day(2026, 3, 16), "gestern, 15.03.2026"},
        {day(2026, 3, 20), "vor 5 Tagen, 15.03.2026"},
        {day(2026, 3, 14), "15.03.2026"},  // a clock that was wrong: the date alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(overviewCell(reportOf(history, asked({}, c.today)), "Ida", "zuletzt gespielt"), c.words);
    // An hour and more.
    EXPECT_EQ(overviewCell(reportOf(linesOf("Ida", {}, {40000})), "Ida", "Zeit in den Antwortfeldern"),
              "1\u00A0h 07\u00A0min");
}

TEST(HistoryReport, PageShowsTheFigures) {
    ReportRequest request = asked();
    request.historyAt = "~/.local/share/virezi-ploxter/verlauf.csv";
    const std::string html = reportOf(kHistory, request);
    for (const char* want : {
             "data-label=\"Kind\">Lea</td><td data-label=\"Spiele\">3</td>",  // the overview: games
             "02.03.2026",                                                    // a week
             "7\u00A0\u00B7\u00A08 \u2192 54",                                // the slips of one fact
             "\u25A1\u00A0\u00B7\u00A07 = 56 \u2192 6",                       //   the first number asked
             "2\u00A0\u00B7\u00A0\u25A1 = 10 \u2192 (leer)",                  //   a box left empty
             "1 besch\u00E4digte Zeile",                                      // the damaged line
             "<code>~/.local/share/virezi-ploxter/verlauf.csv</code>",        // the privacy note
             "<td class=\"l\">Tom</td><td>2</td><td>1</td><td>1</td>",        // Lea's duels
         })
        EXPECT_NE(html.find(want), std::string::npos) << want;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("://"), std::string::npos);  // nothing fetched from anywhere
    EXPECT_EQ(html.find("src="), std::string::npos);
}

// The fact tables read without a key: each cell's title names its task,
// the minus and division cells print it, few meetings show as counts;
// a first-grader's range gets the sums and differences up to 20.
TEST(HistoryReport, FactCellsNameTheirTasks) {
    const std::string at = ";2026-03-02T10:00:00+01:00;1;";
    const std::string history = "S-20260302-100000-00000001" + at + "1;Ida;;20;N;-;13;5;8;8;1;3,0;verloren\r\n" +
                                "S-20260302-100000-00000001" + at + "2;Ida;;20;N;-;13;5;8;9;0;3,0;verloren\r\n" +
                                "S-20260302-100000-00000001" + at + "3;Ida;;20;N;-;13;5;8;8;1;3,0;verloren\r\n" +
                                "S-20260302-100000-00000001" + at + "4;Ida;;20;N;:;56;7;8;8;1;3,0;verloren\r\n" +
                                "S-20260302-100000-00000002" + at + "1;Ida;;20;L1;+;3;4;7;3;1;3,0;verloren\r\n";
    auto count = [](const std::string& html, const std::string& what) {
        long n = 0;
        for (size_t i = html.find(what); i != std::string::npos; i = html.find(what, i + 1)) ++n;
        return n;
    };
    const std::string html = reportOf(history);
    // 13 − 5: in the minus table (the task printed) and in the one to 20.
    EXPECT_EQ(count(html, "title=\"13 \u2212 5: 2 von 3 richtig\">"), 2);
    EXPECT_EQ(count(html, "<span class=\"t\">13\u22125</span>~<span class=\"p\">2/3</span>"), 1);
    EXPECT_EQ(count(html, "title=\"56 : 7: 1 von 1 richtig\"><span class=\"t\">56:7</span>"), 1);
    // 3 + 4 and 4 + 3 in the table to 10 and in the one to 20, not printed.
    EXPECT_EQ(count(html, "title=\"3 + 4: 1 von 1 richtig\">\u2713"), 2);
    EXPECT_EQ(count(html, "title=\"4 + 3: 1 von 1 richtig\">\u2713"), 2);
    EXPECT_EQ(count(html, "title=\"7 \u00B7 8: noch nicht gerechnet\""), 1);
    EXPECT_NE(html.find("Jede Aufgabe steht zweimal in der Tabelle: 3\u00A0+\u00A04 und 4\u00A0+\u00A03"),
              std::string::npos);
    EXPECT_NE(html.find("<h3>Plus bis 20"), std::string::npos);
    EXPECT_NE(html.find("<h3>Minus bis 20"), std::string::npos);
    // A range beyond 20 has the tables to 10 only.
    std::string beyond = history;
    for (size_t i = beyond.find(";Ida;;20;"); i != std::string::npos; i = beyond.find(";Ida;;20;", i + 1))
        beyond.replace(i, 9, ";Ida;;30;");
    EXPECT_EQ(reportOf(beyond).find("bis 20"), std::string::npos);
}

// What the page says of itself and of its figures: the day, the switch,
// the place of the history, a share of few tasks, a list cut short, the
// short report.
TEST(HistoryReport, ThePageSaysWhatItRestsOn) {
    // Ida missed 13 facts, 2 + 1 once more with eight different answers.
    std::string history;
    for (int i = 1; i <= 13; ++i) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "S-20260302-100000-%08x;2026-03-02T10:00:00+01:00;1;1;Ida;;20;N;+;%d;1;%d;0;0;1,0;verloren\r\n",
                      i, i + 1, i + 1);
        history += line;
    }
    for (int i = 0; i < 8; ++i)
        history += "S-20260303-100000-0000000" + std::to_string(i) +
                   ";2026-03-03T10:00:00+01:00;1;1;Ida;;20;N;+;2;1;3;" + std::to_string(10 + i) + ";0;1,0;verloren\r\n";
    ReportRequest inBrowser = asked();
    inBrowser.historyAt.clear();
    inBrowser.recordingOff = true;
    inBrowser.shortReport = true;
    const std::string full = reportOf(history), page = reportOf(history, inBrowser);
    struct Case {
        const std::string& page;
        const char* text;
        bool there;
    };
    const Case cases[] = {
        {full, "<section class=\"detail\">", true},
        // The summary's five and the details' twelve of the 13 facts.
        {full, "<p class=\"quiet\">und 8 weitere</p>", true},
        {full, "<p class=\"quiet\">und 1 weitere</p>", true},
        // 2 + 1 (the same slip as 1 + 2): nine misses, six kinds of answer
        // kept (the 0 and 10 to 14).
        {full, "1\u00A0+\u00A02 \u2192 14; und 3 weitere</td>", true},
        {full, "Keine besch\u00E4digten Zeilen.", true},
        {full, "in <code>verlauf.csv</code>", true},
        {full, "ausgeschaltet", false},
        // In the browser, switched off, short.
        {page, "Der Verlauf steht im Speicher dieses Browsers f\u00FCr diese Seite.", true},
        {page, "<code>", false},
        {page, "Die Aufzeichnung ist ausgeschaltet", true},
        {page, "<section class=\"child\">", true},
        {page, "<section class=\"detail\">", false},
        {page, "<p class=\"quiet\">und 8 weitere</p>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.page.find(c.text) != std::string::npos, c.there)
            << (&c.page == &full ? "full: " : "short: ") << c.text;

    // Three tasks: the share greyed, with its count.
    EXPECT_EQ(overviewCell(reportOf(linesOf("Ida", {{'+', 2, 3}})), "Ida", "richtig"),
              "<span class=\"few\" title=\"nur 3 Aufgaben\">67\u00A0% (3)</span>");
    EXPECT_EQ(overviewCell(reportOf(linesOf("Ida", {{'+', 4, 5}})), "Ida", "richtig"), "80\u00A0%");
}

TEST(HistoryReport, OneChildShowsNothingOfTheOthers) {
    std::string html = reportOf(kHistory, asked("Lea"));
    EXPECT_NE(html.find("Lea"), std::string::npos);
    EXPECT_NE(html.find(">Tom<"), std::string::npos);                        // the opponent in the duels
    EXPECT_EQ(html.find("Tom", html.find(">Tom<") + 4), std::string::npos);  // and nowhere else
    EXPECT_EQ(html.find("Mia"), std::string::npos);
    EXPECT_EQ(html.find("6\u00A0\u00B7\u00A09 \u2192 56"), std::string::npos);  // Tom's slip
    platform::Utf8 none;
    EXPECT_FALSE(makeReport(kHistory, asked("lea"), none));  // names are exact
}

TEST(HistoryReport, NamesAreEscaped) {
    const std::string history =
        "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;1;A<b>&\"x\";'=B;10;N;+;1;1;2;3;0;1,0;verloren\r\n"
        "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;2;1;'=B;A<b>&\"x\";10;N;+;1;1;2;2;1;1,0;gewonnen\r\n";
    const std::string html = reportOf(history);
    EXPECT_NE(html.find("A&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"l\">=B</td>"), std::string::npos);  // the duel, without the apostrophe
    EXPECT_EQ(html.find("'=B"), std::string::npos);
    EXPECT_EQ(html.find("<b>&"), std::string::npos);
}

// Ida's games, one a week from the Monday `first` on, one task of each
// operation a game: right where `right(week)` says so.
std::string weeklyGames(int first, int weeks, bool (*right)(int week)) {
    std::string out;
    for (int w = 0; w < weeks; ++w) {
        const CivilDate d = civilFromDays(first + 7 * w);
        char date[32], id[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02dT10:00:00+01:00", d.year, d.month, d.day);
        std::snprintf(id, sizeof id, "S-%04d%02d%02d-100000-%08x", d.year, d.month, d.day, w);
        const char* tasks[4] = {"+;3;4;7;", "-;9;4;5;", ":;8;2;4;", "*;2;3;6;"};
        for (int t = 0; t < 4; ++t)
            out += std::string(id) + ";" + date + ";1;" + std::to_string(t + 1) + ";Ida;;10;N;" + tasks[t] +
                   (right(w) ? "1;1" : "0;0") + ";1,0;verloren\r\n";
    }
    return out;
}

std::string sharesChartOf(const std::string& history) {
    auto g = gather(history);
    const ChildFigures& c = g->child("Ida");
    return sharesChart(c, chartAxis(c.weeks));
}

// The labels under the axis, each with the year printed under it (empty
// where none is), in the order drawn.
std::vector<std::pair<std::string, std::string>> axisLabelsOf(const std::string& svg) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::regex label(
        "<text x=\"([0-9.]+)\" y=\"212.0\"[^>]*>([^<]*)</text>"
        "(?:<text x=\"([0-9.]+)\" y=\"224.0\"[^>]*>([^<]*)</text>)?");
    for (std::sregex_iterator i(svg.begin(), svg.end(), label), end; i != end; ++i) {
        const std::smatch& m = *i;
        out.emplace_back(m[2], !m[3].matched ? "" : m[3] == m[1] ? m[4].str() : "(a year beside it)");
    }
    return out;
}

// A history over the turn of a year labels each point with its year: a
// week is of its Thursday's year (the week from Monday 29.12.2025 is KW 1
// of 2026), a month of its own; one within a year has no years.
TEST(HistoryChart, AxisLabelsCarryTheirYearsAcrossTheTurnOfAYear) {
    auto always = [](int) { return true; };
    const std::string nb = "\u00A0";
    using Labels = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(axisLabelsOf(sharesChartOf(weeklyGames(daysFromCivil(2025, 12, 15), 3, always))),
              (Labels{{"KW" + nb + "51", "2025"}, {"KW" + nb + "52", "2025"}, {"KW" + nb + "1", "2026"}}));
    // 13 weeks from 22.12.2025: the first drawn as its month, December of
    // 2025, then the last 12 weeks, KW 1 to KW 12 of 2026.
    Labels months = {{"Dez", "2025"}};
    for (int week = 1; week <= 12; ++week) months.push_back({"KW" + nb + std::to_string(week), "2026"});
    EXPECT_EQ(axisLabelsOf(sharesChartOf(weeklyGames(daysFromCivil(2025, 12, 22), 13, always))), months);
    EXPECT_EQ(axisLabelsOf(sharesChartOf(weeklyGames(daysFromCivil(2026, 3, 2), 2, always))),
              (Labels{{"KW" + nb + "10", ""}, {"KW" + nb + "11", ""}}));
}

// A first week with every operation wrong on a single task: four hollow
// marks at 0 %, set side by side at the first point.  None covers the
// "0 %" label, which ends at x 40; each count stands above its mark,
// inside the plot (whose 0 % line is at y 196), not among the axis labels
// below it.
TEST(HistoryChart, MarksAndCountsLeaveTheLabelsFree) {
    const std::string svg = sharesChartOf(weeklyGames(daysFromCivil(2026, 3, 2), 3, [](int w) { return w > 0; }));
    ASSERT_NE(svg.find(">0\u00A0%</text>"), std::string::npos);
    // The marks' left edges: a circle's, a square's, a triangle's and a
    // diamond's (each path starts at its top point, 5 right of its left).
    std::vector<double> lefts;
    const std::regex circle("<circle cx=\"([0-9.]+)\" cy=\"[0-9.]+\" r=\"4\""), square("<rect x=\"([0-9.]+)\""),
        path("<path d=\"M([0-9.]+) [0-9.]+l5 ");
    for (const auto& [shape, edge] : {std::pair{&circle, -4.0}, {&square, 0.0}, {&path, -5.0}})
        for (std::sregex_iterator i(svg.begin(), svg.end(), *shape), end; i != end; ++i)
            lefts.push_back(std::stod((*i)[1]) + edge);
    ASSERT_EQ(lefts.size(), 12u);  // four operations in three weeks
    EXPECT_GT(*std::min_element(lefts.begin(), lefts.end()), 42.0);
    const std::regex count("<text x=\"[0-9.]+\" y=\"([0-9.]+)\" font-size=\"8\"");
    int counts = 0;
    for (std::sregex_iterator i(svg.begin(), svg.end(), count), end; i != end; ++i, ++counts)
        EXPECT_LT(std::stod((*i)[1]), 196.0) << (*i)[0];
    EXPECT_EQ(counts, 12);
}

// kHistory with every maximum 100: its facts all in the range the game
// deals, which the sheet keeps to (Lea's latest 30 would leave 7 * 8 out).
std::string withMaximum100(std::string history) {
    for (const char* max : {";20;", ";30;"})
        for (size_t at = history.find(max); at != std::string::npos; at = history.find(max, at + 5))
            history.replace(at, 4, ";100;");
    return history;
}

TEST(HistorySheet, MissedFactsInOrderMasteredLeftOut) {
    const std::string history = withMaximum100(kHistory);
    std::vector<SheetTask> tasks;
    // Lea: 7 * 8 twice missed (last as 8 * 7, first number asked), then
    // 2 * 5 (10.03.) before 54 : 9 (04.03.): the newer miss first.
    ASSERT_TRUE(planSheet(history, "Lea", 1, tasks));
    ASSERT_EQ(tasks.size(), 20u);
    EXPECT_EQ(tasks[0].task, (TaskAsked{'*', 8, 7, 56, Mode::First}));
    EXPECT_EQ(tasks[1].task, (TaskAsked{'*', 2, 5, 10, Mode::Second}));
    EXPECT_EQ(tasks[2].task, (TaskAsked{':', 54, 9, 6, Mode::First}));
    EXPECT_FALSE(tasks[2].fresh);
    EXPECT_TRUE(tasks[3].fresh);
    // Tom missed 8 - 3, 12 : 4 and 6 * 9 in one game: the order of the lines;
    // 6 * 9 was then right three times and is left out.
    ASSERT_TRUE(planSheet(history, "Tom", 1, tasks));
    EXPECT_EQ(tasks[0].task, (TaskAsked{'-', 8, 3, 5, Mode::Result}));
    EXPECT_EQ(tasks[1].task, (TaskAsked{':', 12, 4, 3, Mode::Result}));
    EXPECT_TRUE(tasks[2].fresh);
    EXPECT_FALSE(planSheet(history, "Anna", 1, tasks));
}

// The summary's list to practise is the sheet's, and says which of its
// facts the sheet leaves out: Ida missed 7 * 8 twice at the maximum 100,
// then 3 + 4 at 10, her maximum now.  7 * 8 leads the list, marked; the
// sheet starts with 3 + 4 and never asks 7 * 8.
TEST(HistoryReport, TheSummaryPromisesOnlyWhatTheSheetTakes) {
    const std::string history =
        "S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;1;Ida;;100;N;*;7;8;56;54;0;1,0;verloren\r\n"
        "S-20260303-100000-00000002;2026-03-03T10:00:00+01:00;1;1;Ida;;100;N;*;8;7;56;63;0;1,0;verloren\r\n"
        "S-20260304-100000-00000003;2026-03-04T10:00:00+01:00;1;1;Ida;;10;N;+;3;4;7;8;0;1,0;verloren\r\n"
        "S-20260304-100000-00000003;2026-03-04T10:00:00+01:00;1;2;Ida;;10;N;+;2;2;4;4;1;1,0;verloren\r\n";
    auto practise = [](const std::string& html) {
        const size_t from = html.find("<h3>Zum \u00DCben");
        return from == std::string::npos ? std::string() : html.substr(from, html.find("</p></div>", from) - from);
    };
    const std::string list = practise(reportOf(history));
    const size_t seven = list.find(
        "<td class=\"l\">7\u00A0\u00B7\u00A08<br><span class=\"quiet\">nicht bei "
        "Maximalzahl 10</span></td>");
    const size_t three = list.find("<td class=\"l\">3\u00A0+\u00A04</td>");
    EXPECT_NE(seven, std::string::npos) << list;
    EXPECT_NE(three, std::string::npos) << list;
    EXPECT_LT(seven, three);
    EXPECT_NE(list.find("aufs \u00DCbungsblatt, au\u00DFer denen, die das Spiel bei der Maximalzahl 10 nicht "
                        "stellt"),
              std::string::npos)
        << list;
    std::vector<SheetTask> tasks;
    ASSERT_TRUE(planSheet(history, "Ida", 1, tasks));
    EXPECT_EQ(tasks[0].task, (TaskAsked{'+', 3, 4, 7, Mode::Result}));
    EXPECT_TRUE(tasks[1].fresh);
    for (const SheetTask& t : tasks) EXPECT_NE(t.task.result, 56);
    // Every fact in the range: the sheet's order, promised plainly.
    const std::string plain = practise(reportOf(withMaximum100(kHistory), asked("Lea")));
    EXPECT_NE(plain.find("kommen sie auch aufs \u00DCbungsblatt."), std::string::npos) << plain;
    EXPECT_EQ(plain.find("nicht bei Maximalzahl"), std::string::npos) << plain;
}

// The sheet reads only the lines that can be the child's; it must miss none
// of those the whole reader finds, whatever else the file holds.  The child
// missed 7 * 8 on one line and 6 * 9 on a later one: both lead the sheet.
TEST(HistorySheet, SeesEveryLineOfTheChild) {
    const std::string at = ";2026-03-02T10:00:00+01:00;1;1;";
    const std::string g1 = "S-20260302-100000-0000000a", g2 = "S-20260302-100000-0000000b";
    const std::string g3 = "S-20260302-100000-0000000c";
    const std::string seven = ";;100;N;*;7;8;56;54;0;1,0;verloren\r\n", six = ";;100;N;*;6;9;54;56;0;1,0;verloren";
    const std::string other = ";;100;N;*;5;5;25;24;0;1,0;verloren\r\n";
    const std::string header =
        "Spiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;Eingabe;"
        "Richtig;Sekunden;Ausgang";
    struct Case {
        const char* what;
        std::string name, history;
    };
    const Case cases[] = {
        {"a name like a formula, with and without its apostrophe", "-Ida",
         g1 + at + "'-Ida" + seven + g2 + at + "-Ida" + six + "\r\n"},
        {"a later header with one more column", "Ida",
         g1 + at + "Ida" + seven + header + ";Runde;Mehr\r\n" + g2 + at + "Ida" + six + ";;x\r\n"},
        {"a quoted name between the child's lines", "Ida",
         g1 + at + "Ida" + seven + g3 + at + "\"T;om\"" + seven + g2 + at + "Ida" + six + "\r\n"},
        {"a quoted field over a line end between the child's lines", "Ida",
         g1 + at + "Ida" + seven + "\"C\n1\"" + at + "Tom" + seven + g2 + at + "Ida" + six + "\r\n"},
        {"a quote that closes lines later, over one of the child's lines", "Ida",
         g3 + at + "\"Tom" + seven + g1 + at + "Ida" + seven + "x\";Otto;100;N;*;7;8;56;54;0;1,0;verloren\r\n" + g2 +
             at + "Ida" + six + "\r\n"},
        {"a damaged line with a stray quote between them", "Ida",
         g1 + at + "Ida" + seven + "C\"x" + at + "Tom" + seven + g2 + at + "Ida" + six + "\r\n"},
        {"names that only begin or end like the child's are others", "Ida",
         g3 + at + "Id" + other + g1 + at + "Ida" + seven + g3 + at + "Idaa" + other + g3 + at + "aIda" + other + g2 +
             at + "\"Ida\"" + six + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long missed = 0;
        readHistory(c.history, [&](const Row& r) { missed += r.name == c.name && !r.right; });
        ASSERT_EQ(missed, 2);
        std::vector<SheetTask> tasks;
        ASSERT_TRUE(planSheet(c.history, c.name, 1, tasks));
        EXPECT_EQ(tasks[0].task, (TaskAsked{'*', 7, 8, 56, Mode::Result}));
        EXPECT_EQ(tasks[1].task, (TaskAsked{'*', 6, 9, 54, Mode::Result}));
        EXPECT_TRUE(tasks[2].fresh);
    }
}

// A child whose one game had no mistake: twenty fresh tasks, each by the
// rules of the game's pickers for the game's operations, mode and maximum.
TEST(HistorySheet, FreshTasksObeyTheTaskRules) {
    struct Case {
        const char* ops;  // the operators of the game's four tasks
        int max;
        const char* mode;
    };
    for (const Case& c : {Case{"++--", 20, "N"}, Case{"::**", 100, "L1"}, Case{"+-:*", 1000, "L2"},
                          Case{"****", 20, "N"}, Case{"::::", 7, "N"}}) {
        std::string history;
        for (int t = 0; t < 4; ++t)
            history += std::string("S-20260302-100000-00000001;2026-03-02T10:00:00+01:00;1;") + std::to_string(t + 1) +
                       ";Ida;;" + std::to_string(c.max) + ";" + c.mode + ";" + c.ops[t] + ";1;1;2;2;1;1,0;gewonnen\r\n";
        for (std::uint32_t seed : {1u, 77u, 123456u}) {
            platform::setRandomState(4711);
            std::vector<SheetTask> tasks;
            ASSERT_TRUE(planSheet(history, "Ida", seed, tasks));
            EXPECT_EQ(platform::randomState(), 4711u) << "the game's own generator moved";
            ASSERT_EQ(tasks.size(), 20u);
            const int m = c.max;
            for (size_t i = 0; i < tasks.size(); ++i) {
                const TaskAsked& t = tasks[i].task;
                SCOPED_TRACE(std::string(c.ops) + " " + std::to_string(m) + ": " + std::to_string(t.first) + t.op +
                             std::to_string(t.second));
                EXPECT_TRUE(tasks[i].fresh);
                EXPECT_EQ(t.op, c.ops[i % 4]);
                Mode mode = Mode::Result;
                ASSERT_TRUE(parseMode(c.mode, mode));
                EXPECT_EQ(t.mode, mode);
                const int a = t.first, b = t.second;
                if (t.op == '+') {
                    EXPECT_TRUE(a >= 1 && a <= m && b >= 1 && (a + b <= m || (a == m && b == 1)));
                    EXPECT_EQ(t.result, a + b);
                } else if (t.op == '-') {
                    EXPECT_TRUE(b >= 1 && a >= b && a <= m);
                    EXPECT_EQ(t.result, a - b);
                } else if (t.op == ':') {
                    const int limit = m < 100 ? m : m < 1000 ? m / 4 : m / 10;
                    EXPECT_TRUE(b >= 1 && b <= limit && a % b == 0 && a < m + b);
                    EXPECT_EQ(t.result, a / b);
                    if (a >= 10) {
                        EXPECT_GT(t.result, 2);
                    }
                } else {
                    // Both factors up to the root of the maximum, or one of
                    // them grown by the root of what is left.
                    const int k = static_cast<int>(std::sqrt(m));
                    auto grown = [&](int big, int other) {
                        for (int x = 1; x <= k; ++x)
                            if (big == static_cast<int>(std::nearbyint(x + std::sqrt(m - x * other)))) return true;
                        return false;
                    };
                    EXPECT_TRUE((a <= k && b <= k) || (b <= k && grown(a, b)) || (a <= k && grown(b, a)));
                    EXPECT_EQ(t.result, a * b);
                }
            }
        }
    }
}

TEST(HistorySheet, PrintsAsWorksheetsWrite) {
    platform::Utf8 sheet;
    ASSERT_TRUE(makeSheet(withMaximum100(kHistory), {"Lea", "25.12.2026", 1}, sheet));
    const std::string& html = sheet.bytes();
    // The answers behind a disclosure, after a page left empty in print.
    const size_t blank = html.find("<p class=\"blank\">");
    const size_t answers = html.find("<details><summary>L\u00F6sungen zeigen</summary><section class=\"answers\">");
    ASSERT_NE(blank, std::string::npos);
    ASSERT_NE(answers, std::string::npos);
    EXPECT_LT(blank, answers);
    // The number asked is a box; on the last page it is filled in.
    EXPECT_NE(html.find("<span class=\"box\"></span> \u00B7 7 = 56"), std::string::npos);
    EXPECT_NE(html.find("<b class=\"box\">8</b> \u00B7 7 = 56", answers), std::string::npos);
    EXPECT_NE(html.find("<b class=\"box\">54</b> : 9 = 6", answers), std::string::npos);
    EXPECT_NE(html.find("Name: <b>Lea</b>"), std::string::npos);
    EXPECT_NE(html.find("25.12.2026"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages made of the histories the tests and the benchmark use, kept in
// tests/golden/pages/ as they were when they were last checked by eye: a
// change to the reader or the gathering that moves a byte of any of them
// shows here.  VP_UPDATE_GOLDEN=1 writes them anew.
TEST(HistoryPages, TheReportsAndSheetsOfTheTestHistoriesStayAsTheyWere) {
    const std::string source = std::string(VP_SOURCE_DIR) + "/tests/";
    std::vector<std::pair<std::string, std::string>> histories = {{"report_test", kHistory}};
    for (const char* name : {"class", "generated", "odd"})
        histories.emplace_back(name, fileBytes(source + "histories/" + name + ".csv"));
    const char* update = std::getenv("VP_UPDATE_GOLDEN");
    for (const auto& [name, history] : histories) {
        SCOPED_TRACE(name);
        std::set<std::string> children;
        readHistory(history, [&](const Row& r) { children.insert(r.name); });
        ASSERT_FALSE(children.empty());
        std::string pages;
        platform::Utf8 html;
        ASSERT_TRUE(makeReport(history, asked(), html));
        pages += "== report\n" + html.bytes();
        ASSERT_TRUE(makeReport(history, asked(*children.begin()), html));
        pages += "== report of " + *children.begin() + "\n" + html.bytes();
        for (const std::string& child : children) {
            ASSERT_TRUE(makeSheet(history, {child, "25.12.2026", 7}, html));
            pages += "== sheet of " + child + "\n" + html.bytes();
        }
        const std::string golden = source + "golden/pages/" + name + ".txt";
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(source + "golden/pages");
            std::ofstream(golden, std::ios::binary) << pages;
            continue;
        }
        EXPECT_TRUE(pages == fileBytes(golden)) << "differs from " << golden;
    }
}

}  // namespace
}  // namespace vp::history
