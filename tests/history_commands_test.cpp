// The desktop program's commands on the history as a user runs them: what
// a report or a sheet may replace, files that are not files, the data
// folder's modes, and German words for every refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "history/history.h"
#include "program/history_commands.h"
#include "tests/support.h"

namespace vp::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string out, err;
};

// The program in the scratch folder, its data folder "data", its standard
// input a file (no terminal), by default an empty one.
Ran runProgram(const ScratchDir& dir, const std::string& args, const std::string& input = "/dev/null") {
    const std::string program = std::string(VP_BINARY_DIR) + "/virezi-ploxter";
    const int status = std::system(("cd '" + dir.path().string() + "' && " + program + " --data-folder data " + args +
                                    " >ran.out 2>ran.err <" + input)
                                       .c_str());
    Ran r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = dir.read("ran.out");
    r.err = dir.read("ran.err");
    return r;
}

const std::string kGame =
    "S-20261225-120025-3fa9c2d1;2026-12-25T12:00:25+01:00;1;1;Mia;;10;N;+;1;2;3;3;1;1,0;gewonnen\r\n";

class HistoryCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "data");
        dir.write("data/verlauf.csv", history::headerLine().bytes() + kGame);
    }
    Ran run(const std::string& args) { return runProgram(dir, args); }
    ScratchDir dir;
};

// What is there where a page is to go, and what the program does with it.
TEST_F(HistoryCommandLine, AReportOrASheetReplacesOnlyANewFileOrAnEarlierPage) {
    const std::string other = "<p>Einkaufsliste</p>\n";
    dir.write("data/PLOXTER.SET", "+-:*\r\n");
    struct Case {
        const char* what;
        std::function<void()> make;  // what is at "x.html"
        std::string args;            // beside the command
        int code;
        const char* said;  // in the message, or "" for a page written
    };
    const Case cases[] = {
        {"nothing", [] {}, "", 0, ""},
        {"an earlier report", [&] { ASSERT_EQ(run("--report x.html").code, 0); }, "", 0, ""},
        {"another file, no terminal", [&] { dir.write("x.html", other); }, "", 2, "Ersetzen nur mit --yes"},
        {"another file, --yes", [&] { dir.write("x.html", other); }, "--yes", 0, ""},
        {"a folder", [&] { fs::create_directories(dir.path() / "x.html/inside"); }, "--yes", 2,
         "ist ein Ordner, keine Datei"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((dir.path() / "x.html").c_str(), 0600), 0); }, "--yes", 2,
         "ist eine benannte Pipe (FIFO), keine Datei"},
        {"a device", [&] { fs::create_symlink("/dev/null", dir.path() / "x.html"); }, "--yes", 2,
         "ist ein Ger\u00E4t, keine Datei"},
        {"a link to the history", [&] { fs::create_symlink("data/verlauf.csv", dir.path() / "x.html"); }, "--yes", 2,
         "ist eine Datei des Spiels"},
    };
    for (const char* command : {"--report", "--sheet Mia"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " over " + c.what);
            fs::remove_all(dir.path() / "x.html");
            c.make();
            const std::string before = fs::is_regular_file(dir.path() / "x.html") ? dir.read("x.html") : "";
            const Ran r = run(std::string(command) + " x.html " + c.args);
            EXPECT_EQ(r.code, c.code) << r.err;
            if (*c.said) {
                EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
                EXPECT_EQ(fs::is_regular_file(dir.path() / "x.html") ? dir.read("x.html") : "", before);
            } else {
                EXPECT_EQ(dir.read("x.html").rfind("<!DOCTYPE html>", 0), 0u) << "a page was written";
            }
        }
    }
    // The history and the game's files, wherever they are named.
    for (const char* file : {"data/verlauf.csv", "data/PLOXTER.SET", "PLOXTER.MAX", "elsewhere/ploxter.fnt"}) {
        const Ran r = run(std::string("--report --yes ") + file);
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_NE(r.err.find("ist eine Datei des Spiels; nichts geschrieben."), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + kGame);
    EXPECT_EQ(dir.read("data/PLOXTER.SET"), "+-:*\r\n");
}

TEST_F(HistoryCommandLine, AnImportOfWhatIsNotAFileSaysWhatItIs) {
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "folder ist ein Ordner, keine Datei.\nNichts wurde \u00FCbernommen."},
        {"fifo", "fifo ist eine benannte Pipe (FIFO), keine Datei.\nNichts wurde \u00FCbernommen."},
        {"/dev/zero", "/dev/zero ist ein Ger\u00E4t, keine Datei.\nNichts wurde \u00FCbernommen."},
        {"missing.csv", "Datei nicht gefunden: missing.csv\nNichts wurde \u00FCbernommen."},
    };
    for (auto [file, said] : cases) {
        const Ran r = run(std::string("--import ") + file);
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_EQ(r.err, std::string("virezi-ploxter: ") + said + "\n");
    }
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + kGame);
}

// Without a terminal nobody answers the question: --forget deletes only
// with --yes, as a report or a sheet replaces another file only with it;
// a yes that a file or a pipe holds is no one's answer.
TEST_F(HistoryCommandLine, ForgetWithoutATerminalDeletesOnlyWithYes) {
    dir.write("yes.txt", "j\n");
    for (const char* input : {"/dev/null", "yes.txt"}) {
        SCOPED_TRACE(input);
        const Ran r = runProgram(dir, "--forget Mia", input);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "virezi-ploxter: Aus dem Verlauf " + fs::canonical(dir.path() / "data").string() +
                             "/verlauf.csv l\u00F6schen: 1 Zeile von Mia. L\u00F6schen nur mit --yes.\n");
        EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + kGame);
    }
    EXPECT_EQ(run("--forget Mia --yes").code, 0);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes());
}

// A folder's name as the file system has it, also where the game's code
// page has no letter for it.
TEST_F(HistoryCommandLine, AFolderIsNamedAsItIsInTheCommandsMessages) {
    const std::string missing = (dir.path() / "Ordner\u20AC").string();
    const std::string file = (dir.path() / "Datei\u20AC").string();
    dir.write("Datei\u20AC", "x");
    const struct {
        std::string args, said;
    } cases[] = {
        {"--data-folder '" + missing + "' --forget Mia --yes",
         "virezi-ploxter: kein Verlauf in " + missing + ": den Ordner gibt es nicht.\n"},
        {"--data-folder '" + file + "/x' --history off",
         "virezi-ploxter: Ordner kann nicht angelegt werden: " + file + "/x (kein Ordner: " + file + ")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string program = std::string(VP_BINARY_DIR) + "/virezi-ploxter";
        const int status = std::system(
            ("cd '" + dir.path().string() + "' && " + program + " " + c.args + " >ran.out 2>ran.err </dev/null")
                .c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
        EXPECT_EQ(dir.read("ran.err"), c.said);
    }
}

// Every refusal in German, also where the system has only its own words.
TEST_F(HistoryCommandLine, WhereAFileOfTheHistoryIsAFolderEveryCommandSaysSoInGerman) {
    fs::create_directories(dir.path() / "data/verlauf.aus/inside");
    Ran r = run("--history on");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "virezi-ploxter: verlauf.aus nicht gel\u00F6scht: ist ein Ordner\n");
    fs::remove(dir.path() / "data/verlauf.csv");
    fs::create_directories(dir.path() / "data/verlauf.csv/inside");
    dir.write("tablet.csv", kGame);
    r = run("--import tablet.csv");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "virezi-ploxter: " + fs::canonical(dir.path() / "data").string() +
                         "/verlauf.csv nicht geschrieben: ist ein Ordner\nNichts wurde \u00FCbernommen.\n");
    r = run("--forget Mia --yes");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "virezi-ploxter: kein Verlauf in " + fs::canonical(dir.path() / "data").string() +
                         ": ist ein Ordner, keine Datei\n");
}

// A folder the game finds keeps its modes; the history it makes there is
// the owner's alone.
TEST_F(HistoryCommandLine, TheHistoryIsMadeTheOwnersAloneInAFolderThatKeepsItsModes) {
    fs::remove(dir.path() / "data/verlauf.csv");
    ASSERT_EQ(::chmod((dir.path() / "data").c_str(), 0755), 0);
    dir.write("tablet.csv", kGame);
    EXPECT_EQ(run("--import tablet.csv").code, 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(::stat((dir.path() / "data/verlauf.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + kGame);
}

// A report or a sheet shows what the history holds: a new one is the
// owner's alone, whatever the umask; one that is there keeps its modes.
TEST_F(HistoryCommandLine, ANewPageIsTheOwnersAloneAndAnOldOneKeepsItsModes) {
    auto mode = [&](const char* file) {
        struct stat st {};
        return ::stat((dir.path() / file).c_str(), &st) == 0 ? st.st_mode & 0777 : ~0u;
    };
    const struct {
        const char* args;
        const char* file;
    } pages[] = {{"--report", "data/bericht.html"},
                 {"--sheet Mia", "data/uebungsblatt-Mia.html"},
                 {"--report here.html", "here.html"}};
    const mode_t umask = ::umask(022);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.args);
        EXPECT_EQ(run(page.args).code, 0);
        EXPECT_EQ(mode(page.file), 0600u);
        ASSERT_EQ(::chmod((dir.path() / page.file).c_str(), 0644), 0);
        EXPECT_EQ(run(page.args).code, 0);
        EXPECT_EQ(mode(page.file), 0644u);
    }
    ::umask(umask);
}

// Another device's file, hand-edited: a name that starts like a formula
// comes in marked; a formula in Spiel or Datum, a tab or a CR first in a
// name and a quote that never closes make damaged lines, left out and
// counted.
TEST(HistoryImport, HostileFieldsComeInMarkedOrNotAtAll) {
    ScratchDir dir;
    const std::string date = "2026-12-25T13:00:00+01:00", rest = ";5;N;-;1;1;0;;0;0,0;verloren\r\n";
    const std::string game = "S-20261225-130000-0000abcd";
    dir.write("tablet.csv", history::headerLine().bytes() +                         //
                                game + ";" + date + ";1;1;=1+1;-Ida" + rest +       // a name like a formula
                                "=HYPERLINK(\"x\");" + date + ";1;2;Ida;" + rest +  // a formula for an id
                                game + ";+2026-12-25T13:00:00Z;1;3;Ida;" + rest +   // and for a date
                                game + ";" + date + ";1;4;\tIda;" + rest +          // a tab first
                                game + ";" + date + ";2;1;\"\rIda\";" + rest +      // a CR first
                                game + ";" + date + ";2;2;\"Mia;" + rest);          // never closed
    std::ostringstream out, err;
    EXPECT_EQ(importHistories({"tablet.csv"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "tablet.csv: 1 Zeile \u00FCbernommen, 0 schon vorhanden, 5 Zeilen besch\u00E4digt und nicht "
              "\u00FCbernommen.");
    EXPECT_EQ(dir.read(history::kHistoryFile),
              history::headerLine().bytes() + game + ";" + date + ";1;1;'=1+1;'-Ida" + rest);
}

// The resident memory, as the process itself counts it: now, and at its
// peak since it was last set to now.
long residentKilobytes(const char* which) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(which, 0) == 0) return std::stol(line.substr(std::string(which).size()));
    return -1;
}

// Files that are no history, however long: said so, in German, read as
// they come in a fixed part of memory (the reader's bound on a record and
// its pieces), and 40 GB of nothing read without the disk.
TEST(HistoryImport, WhatIsNoHistoryIsSaidAndReadInAFixedPartOfMemory) {
    ScratchDir dir;
    constexpr long long kLong = 64ll << 20;
    auto filled = [&](const char* name, char byte) {
        std::ofstream f(dir.path() / name, std::ios::binary);
        const std::string block(1 << 20, byte);
        for (long long at = 0; at < kLong; at += static_cast<long long>(block.size())) f << block;
    };
    filled("nullen.bin", '\0');
    filled("zeile.txt", 'x');
    std::ofstream(dir.path() / "leer.bin").close();
    const bool forty = ::truncate((dir.path() / "leer.bin").c_str(), 40ll << 30) == 0;
    std::vector<std::string> files = {"nullen.bin", "zeile.txt"};
    if (forty) files.push_back("leer.bin");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak back to now
        const long before = residentKilobytes("VmRSS:");
        std::ostringstream out, err;
        EXPECT_EQ(importHistories({file}, out, err), 2);
        const long peak = residentKilobytes("VmHWM:");
        EXPECT_EQ(err.str(), "virezi-ploxter: " + file +
                                 " ist kein Verlauf von VIREZI-PLOXTER.\nNichts wurde "
                                 "\u00FCbernommen.\n");
        ASSERT_GT(before, 0);
        EXPECT_LT(peak - before, 4 * 1024) << "kilobytes more than before, for a file of " << kLong / 1024 << " KB";
        EXPECT_FALSE(fs::exists(dir.path() / history::kHistoryFile));
    }
    if (!forty) GTEST_SKIP() << "no sparse file of 40 GB here";
}

}  // namespace
}  // namespace vp::test

namespace vp::test {
namespace {

// Practice rounds are the game's: with a command of the history the option
// is refused in German, and nothing of the history changes.
TEST_F(HistoryCommandLine, PracticeRoundsAreForTheGameAlone) {
    for (const char* command :
         {"--report", "--sheet Mia", "--import other.csv", "--forget Mia --yes", "--history off"}) {
        SCOPED_TRACE(command);
        dir.write("other.csv", history::headerLine().bytes() + kGame);
        const Ran r = run(std::string("--practice ") + command);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err,
                  "virezi-ploxter: --practice gilt nur f\xC3\xBCr das Spiel, nicht f\xC3\xBCr die Befehle zum "
                  "Verlauf\nHilfe: virezi-ploxter --help\n");
        EXPECT_EQ(dir.read("data/verlauf.csv"), history::headerLine().bytes() + kGame);
        EXPECT_FALSE(fs::exists(dir.path() / "data" / "verlauf.aus"));
    }
    const Ran help = run("--practice --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--practice"), std::string::npos);
}

}  // namespace
}  // namespace vp::test
