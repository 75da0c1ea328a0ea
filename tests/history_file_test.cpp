// The history file: its reader against damaged files, the numbers of a
// line, gathering and forgetting, and several writers at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "history/history.h"
#include "history/record.h"
#include "program/history_commands.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using history::Row;

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHead =
    "Spiel;Datum;Spieler;Aufgabe;Name;Gegner;Maximalzahl;Modus;Rechenzeichen;Zahl1;Zahl2;Ergebnis;Eingabe;Richtig;"
    "Sekunden;Ausgang";
// Two good lines, as the game writes them.
const std::string kA = "S-1;2026-12-25T12:00:25+01:00;1;1;Anna;Otto;100;N;+;12;7;19;19;1;4,5;gewonnen";
const std::string kB = "S-1;2026-12-25T12:00:25+01:00;2;1;Otto;Anna;50;N;*;3;4;12;;0;0,0;verloren";

struct Read {
    long rows = 0, damaged = 0;
    std::vector<std::string> names;
    std::vector<std::string> damagedLines;
};

// Read whole, or as a file that comes in pieces of `piece` bytes.
Read readAll(const std::string& bytes, size_t piece = 0) {
    Read r;
    const history::Pieces pieces = [&](const std::function<void(std::string_view)>& take) {
        if (piece == 0) return take(bytes);
        for (size_t at = 0; at < bytes.size(); at += piece) take(std::string_view(bytes).substr(at, piece));
    };
    const auto counts = history::readHistory(
        pieces, [&](const Row& row) { r.names.push_back(row.name); },
        [&](std::string_view line) { r.damagedLines.emplace_back(line); });
    r.rows = counts.rows;
    r.damaged = counts.damaged;
    return r;
}

// Each record's kind and bytes, as a LineReader fed pieces of `piece` bytes sees them.
std::string linesOf(const std::string& bytes, size_t piece) {
    std::string out;
    history::LineReader reader([&](history::LineKind kind, const Row*, std::string_view raw) {
        out += "[" + std::to_string(static_cast<int>(kind)) + "]";
        out += raw;
    });
    for (size_t at = 0; at < bytes.size(); at += piece) reader.feed(std::string_view(bytes).substr(at, piece));
    reader.finish();
    return out;
}

TEST(HistoryReader, DamagedInputsCostOnlyThemselves) {
    struct Case {
        const char* what;
        std::string bytes;
        long rows, damaged;
    };
    const std::string crlf = "\r\n";
    std::string longer;  // more than any record is long
    while (longer.size() < (1 << 16) + 100) longer += kA + crlf;
    const Case cases[] = {
        {"as written", kBom + kHead + crlf + kA + crlf + kB + crlf, 2, 0},
        {"LF endings, no byte-order mark", kHead + "\n" + kA + "\n" + kB + "\n", 2, 0},
        {"no header at all", kA + crlf + kB, 2, 0},
        {"a torn last line", kBom + kHead + crlf + kA + crlf + kB.substr(0, 30), 1, 1},
        {"a line of junk between", kA + crlf + "hello world" + crlf + kB + crlf, 2, 1},
        {"a line with one column more", kHead + crlf + kA + ";extra" + crlf + kB + crlf, 1, 1},
        {"a header in the middle (two files put together)", kBom + kHead + crlf + kA + crlf + kBom + kHead + crlf + kB,
         2, 0},
        {"an unclosed quote does not swallow the lines after it",
         kA + crlf + "S-2;x;1;1;\"Ann;a;;1;N;+;1;1;2;;0;0,0;verloren" + crlf + kB + crlf, 2, 1},
        {"a quote never closed before a long stretch of good lines",
         "S-2;x;1;1;\"Ann;a;;1;N;+;1;1;2;;0;0,0;verloren" + crlf + longer + kB,
         1 + static_cast<long>(longer.size() / (kA.size() + 2)), 1},
        {"values out of range",
         "S-1;d;3;1;A;;1;N;+;1;1;2;;0;0,0;verloren\r\nS-1;d;1;5;A;;1;N;+;1;1;2;;0;0,0;verloren\r\n"
         "S-1;d;1;1;A;;1;X;+;1;1;2;;0;0,0;verloren\r\nS-1;d;1;1;A;;1;N;/;1;1;2;;0;0,0;verloren\r\n"
         "S-1;d;1;1;A;;1;N;+;1;1;2;;2;0,0;verloren\r\nS-1;d;1;1;A;;1;N;+;1;1;2;;0;1,25;verloren\r\n"
         "S-1;d;1;1;A;;1;N;+;1;1;2;x;0;0,0;verloren\r\nS-1;d;1;1;A;;1;N;+;1;1;2;;0;0,0;weg\r\n",
         0, 8},
        {"a name with a line break in it, quoted",
         kA + crlf + "S-1;d;1;1;\"An\r\nna\";;1;N;+;1;1;2;;0;0,0;verloren" + crlf, 2, 0},
        {"a doubled quote in a name", kA + crlf + "S-1;d;2;1;\"O\"\"tto\";;1;N;+;1;1;2;;0;0,0;verloren" + crlf, 2, 0},
        {"a line break in a name and the last field quoted",
         kA + crlf + "S-1;d;1;2;\"An\r\nna\";;1;N;+;1;1;2;;0;0,0;\"verloren\"" + crlf + kB, 3, 0},
        {"blank lines", crlf + kA + crlf + crlf + "\n" + kB + crlf + crlf, 2, 0},
        {"a later version's header with more columns", kHead + ";Neu" + crlf + kA + ";x" + crlf + kB + crlf, 2, 0},
        {"only a byte-order mark", kBom, 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        const Read r = readAll(c.bytes);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.damaged, c.damaged) << c.what;
        // The pieces of a rewrite put together give the file back.
        std::string whole;
        history::forEachLine(c.bytes, [&](history::LineKind, const Row*, std::string_view raw) { whole += raw; });
        EXPECT_EQ(whole, c.bytes) << c.what;
        // A record cut between two pieces anywhere reads as if whole.
        const std::string lines = linesOf(c.bytes, c.bytes.size());
        for (size_t piece = 1; piece <= 64; ++piece) {
            EXPECT_EQ(linesOf(c.bytes, piece), lines) << c.what << ", pieces of " << piece;
            const Read p = readAll(c.bytes, piece);
            EXPECT_EQ(p.names, r.names) << c.what << ", pieces of " << piece;
            EXPECT_EQ(p.damagedLines, r.damagedLines) << c.what << ", pieces of " << piece;
        }
    }
}

TEST(HistoryReader, AFilterIsAskedOnlyAboutLinesThatAreRecordsOfTheirOwn) {
    // Turned away: every line it is asked about.  A header and a record
    // with a quote, which may run over line ends, are read all the same.
    const std::string bytes =
        kHead + ";Neu\r\n" + kA + ";x\r\nS-1;d;1;2;\"An\r\nna\";;1;N;+;1;1;2;;0;0,0;verloren;x\r\n" + kB + "\r\n";
    std::vector<std::string> asked, names;
    std::string kinds;
    history::LineReader reader(
        [&](history::LineKind kind, const Row* row, std::string_view) {
            kinds += kind == history::LineKind::Header ? 'H' : kind == history::LineKind::Row ? 'R' : '?';
            if (row) names.push_back(row->name);
        },
        [&](std::string_view line) {
            asked.emplace_back(line);
            return false;
        });
    reader.feed(bytes);
    reader.finish();
    EXPECT_EQ(kinds, "HR");
    EXPECT_EQ(names, (std::vector<std::string>{"An\r\nna"}));
    EXPECT_EQ(asked, (std::vector<std::string>{kA + ";x\r\n", kB + "\r\n"}));
}

TEST(HistoryReader, QuotesAndTheApostropheComeOffAgain) {
    const Read r = readAll(
        "S-1;d;1;1;\"Ann;a\";'=J\xC3\xB6rg;1;N;+;1;1;2;;0;0,0;verloren\r\n"
        "S-1;d;2;1;\"O\"\"tto\";;1;N;+;1;1;2;;0;0,0;verloren\r\n");
    EXPECT_EQ(r.names, (std::vector<std::string>{"Ann;a", "O\"tto"}));
    EXPECT_EQ(history::encodeField("=Max", true), "'=Max");
    EXPECT_EQ(history::encodeField("-1", false), "-1");  // numbers are not names
    EXPECT_EQ(history::encodeField("O\"tto", true), "\"O\"\"tto\"");
    // A first field that starts like the file's byte-order mark keeps it.
    Row row;
    row.game = kBom + "S-1";
    row.date = "d";
    row.mode = "N";
    row.outcome = "verloren";
    std::vector<std::string> games;
    history::readHistory(history::encodeRow(row), [&](const Row& back) { games.push_back(back.game); });
    EXPECT_EQ(games, (std::vector<std::string>{kBom + "S-1"}));
}

TEST(HistoryLine, NumbersOfALine) {
    // Half up: 0.25 s is 2.5 tenths, which becomes 3 (and not the even 2).
    const std::pair<double, int> tenths[] = {{0, 0}, {0.04, 0}, {0.25, 3}, {0.75, 8}, {1.25, 13}, {10.0549, 101}};
    for (auto [seconds, want] : tenths) EXPECT_EQ(history::tenthsOf(seconds), want) << seconds;
    const platform::WallClock west{2027, 3, 4, 5, 6, 7, -210};
    EXPECT_EQ(history::isoDate(west), "2027-03-04T05:06:07-03:30");
    EXPECT_EQ(history::gameId(west, 0x123456789abcdef0u), "S-20270304-050607-9abcdef0");
}

// ------------------------------------------------------------ commands

std::string line(const std::string& id, int player, int task, const std::string& name, const std::string& opponent) {
    return id + ";2026-12-25T12:00:25+01:00;" + std::to_string(player) + ";" + std::to_string(task) + ";" + name + ";" +
           opponent + ";10;N;+;1;2;3;3;1;1,0;gewonnen\r\n";
}

class HistoryCommands : public ::testing::Test {
protected:
    int import(const std::vector<std::string>& files) {
        out.str("");
        err.str("");
        return importHistories(files, out, err);
    }
    int forget(const std::string& name, bool yes, const std::string& answer = "") {
        std::istringstream in(answer);
        out.str("");
        err.str("");
        return forgetChild(name, yes, in, out, err);
    }
    std::string history() const { return dir.read(history::kHistoryFile); }
    ScratchDir dir;
    std::ostringstream out, err;
};

TEST_F(HistoryCommands, ImportTwiceDoublesNothing) {
    const std::string tablet = kBom + kHead + "\r\n" + line("S-a", 1, 1, "Mia", "") + line("S-a", 1, 2, "Mia", "") +
                               "junk\r\n" + line("S-a", 1, 2, "Mia", "");  // the same task twice in one file
    dir.write("tablet.csv", tablet);
    // Our own history, its last line torn by a crash.
    const std::string own = kBom + kHead + "\r\n" + line("S-b", 1, 1, "Leo", "") + "S-b;2026";
    dir.write(history::kHistoryFile, own);
    EXPECT_EQ(import({"tablet.csv"}), 0) << err.str();
    EXPECT_NE(out.str().find("tablet.csv: 2 Zeilen übernommen, 1 schon vorhanden, 1 Zeile beschädigt"),
              std::string::npos)
        << out.str();
    const std::string once = own + "\r\n" + line("S-a", 1, 1, "Mia", "") + line("S-a", 1, 2, "Mia", "");
    EXPECT_EQ(history(), once);
    EXPECT_EQ(import({"tablet.csv", "tablet.csv"}), 0);
    EXPECT_EQ(history(), once);
    EXPECT_NE(out.str().find("0 Zeilen übernommen, 3 schon vorhanden"), std::string::npos) << out.str();
}

TEST_F(HistoryCommands, ImportIntoNoHistoryStartsWithTheHeader) {
    dir.write("a.csv", line("S-a", 2, 4, "Mia", "Leo"));
    EXPECT_EQ(import({"a.csv"}), 0);
    EXPECT_EQ(history(), history::headerLine() + line("S-a", 2, 4, "Mia", "Leo"));
}

TEST_F(HistoryCommands, AnUnknownFileImportsNothingWithExitCodeTwo) {
    dir.write("a.csv", line("S-a", 1, 1, "Mia", ""));
    dir.write("notes.txt", "Einkaufen: Milch\r\n");
    EXPECT_EQ(import({"a.csv", "missing.csv"}), 2);
    EXPECT_NE(err.str().find("Datei nicht gefunden: missing.csv"), std::string::npos) << err.str();
    EXPECT_EQ(import({"a.csv", "notes.txt"}), 2);
    EXPECT_NE(err.str().find("notes.txt ist kein Verlauf"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / history::kHistoryFile));
}

TEST_F(HistoryCommands, ForgetLeavesTheOtherChildrenByteForByte) {
    const std::string lf = "S-c;d;1;1;Leo;;10;N;+;1;2;3;3;1;1,0;gewonnen\n";  // LF, kept as it is
    const std::string damagedOther = "S-d;2026;1;1;Leo;\"Mi\r\n";
    const std::string damagedMia = "S-d;2026;2;1;Mia;Le\r\n";
    const std::string file = kBom + kHead + "\r\n" + line("S-a", 1, 1, "Mia", "Leo") + line("S-a", 2, 1, "Leo", "Mia") +
                             lf + damagedOther + damagedMia + line("S-e", 1, 1, "mia", "") +
                             line("S-f", 1, 1, "'=Mia", "");
    dir.write(history::kHistoryFile, file);
    EXPECT_EQ(forget("Mia", false, "n\n"), 1);
    EXPECT_EQ(history(), file);
    EXPECT_EQ(forget("Mia", false, "j\n"), 0) << err.str();
    EXPECT_NE(err.str().find("1 Zeile von Mia, den Namen als Gegner in 1 Zeile, 1 Zeile beschädigt"), std::string::npos)
        << err.str();
    // Gegner emptied, the rest of that line as it was; "mia" is another
    // child, and "'=Mia" the file's way of writing "=Mia".
    EXPECT_EQ(history(), kBom + kHead + "\r\n" + line("S-a", 2, 1, "Leo", "") + lf + damagedOther +
                             line("S-e", 1, 1, "mia", "") + line("S-f", 1, 1, "'=Mia", ""));
    EXPECT_EQ(forget("", true), 2);  // not every empty field
    EXPECT_EQ(forget("Mia", true), 2);
    EXPECT_NE(err.str().find("kein Kind namens \"Mia\""), std::string::npos) << err.str();
    EXPECT_EQ(forget("=Mia", true), 0);
    EXPECT_EQ(history(),
              kBom + kHead + "\r\n" + line("S-a", 2, 1, "Leo", "") + lf + damagedOther + line("S-e", 1, 1, "mia", ""));
}

TEST_F(HistoryCommands, SwitchingOffAndOnKeepsTheLines) {
    dir.write(history::kHistoryFile, line("S-a", 1, 1, "Mia", ""));
    EXPECT_EQ(switchHistory(false, out, err), 0);
    EXPECT_TRUE(history::switchedOff());
    EXPECT_EQ(switchHistory(true, out, err), 0);
    EXPECT_FALSE(history::switchedOff());
    EXPECT_EQ(history(), line("S-a", 1, 1, "Mia", ""));
}

// The desktop program's command line: the commands in the data folder,
// files named relative to where it was started, exit code 2 for what a
// command does not know.
TEST_F(HistoryCommands, TheProgramRunsTheCommandsInItsDataFolder) {
    dir.write("tablet.csv", line("S-a", 1, 1, "Mia", ""));
    const std::string program = std::string(VP_BINARY_DIR) + "/virezi-ploxter";
    auto run = [&](const std::string& args) {
        const int status =
            std::system((program + " --data-folder data " + args + " >/dev/null 2>&1 </dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--forget Mia --yes"), 2);  // no history yet
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
    EXPECT_EQ(run("--import tablet.csv"), 0);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine() + line("S-a", 1, 1, "Mia", ""));
    // Made as the game makes it: the child's folder, nobody else's.
    EXPECT_EQ(std::filesystem::status(dir.path() / "data").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(run("--import missing.csv"), 2);
    for (const char* nameless : {"--sheet ''", "--report --name ''", "--forget '' --yes"})
        EXPECT_EQ(run(nameless), 2) << nameless;
    EXPECT_EQ(run("--forget Mio --yes"), 2);
    EXPECT_EQ(run("--forget Mia"), 1);  // no one at the terminal said yes
    EXPECT_EQ(run("--history off"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data/verlauf.aus"));
    EXPECT_EQ(run("--history on"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data/verlauf.aus"));
    EXPECT_EQ(run("--forget Mia --yes"), 0);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine());
}

// ------------------------------------------------------ several writers

// Runs `work` in a child process; its pid.
template <typename F>
pid_t child(F work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return pid;
}

TEST(HistoryWriters, TwoWritersAtOnceLoseNoLine) {
    ScratchDir dir;
    constexpr int kLines = 300;
    std::vector<pid_t> pids;
    for (const char* id : {"S-x", "S-y"})
        pids.push_back(child([id] {
            for (int i = 0; i < kLines; ++i)
                platform::appendToFileSoon(history::kHistoryFile, line(id + std::to_string(i), 1, 1, "Mia", ""),
                                           history::headerLine(), history::kLateLinesPrefix);
        }));
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    const std::string bytes = dir.read(history::kHistoryFile);
    std::set<std::string> ids;
    const auto counts = history::readHistory(bytes, [&](const Row& r) { ids.insert(r.game); });
    EXPECT_EQ(counts.rows, 2 * kLines);
    EXPECT_EQ(counts.damaged, 0);
    EXPECT_EQ(ids.size(), 2u * kLines);
    EXPECT_EQ(bytes.rfind(history::headerLine(), 0), 0u);  // one header, first
    EXPECT_EQ(bytes.find("Spiel;", 10), std::string::npos);
}

TEST(HistoryWriters, AKillDuringAnAppendLeavesEveryEarlierLineWhole) {
    ScratchDir dir;
    // Long records, so that the kill is likely to fall inside one.
    const std::string filler(200000, 'x');
    const pid_t pid = child([&] {
        for (int i = 0;; ++i)
            platform::appendToFile(history::kHistoryFile, line("S-" + std::to_string(i) + filler, 1, 1, "Mia", ""));
    });
    ::usleep(100000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(platform::appendToFile(history::kHistoryFile, line("S-last", 2, 4, "Leo", "")), "");
    const std::string bytes = dir.read(history::kHistoryFile);
    std::vector<std::string> ids;
    const auto counts = history::readHistory(bytes, [&](const Row& r) { ids.push_back(r.game); });
    ASSERT_GE(ids.size(), 2u);
    EXPECT_LE(counts.damaged, 1);  // only the one being written, if any
    for (size_t i = 0; i + 1 < ids.size(); ++i) EXPECT_EQ(ids[i], "S-" + std::to_string(i) + filler);
    EXPECT_EQ(ids.back(), "S-last");
    EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
}

}  // namespace
}  // namespace vp::test
