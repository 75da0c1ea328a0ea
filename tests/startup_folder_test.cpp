// The folder the desktop game starts in: the per-user folder by the XDG
// rules, made and filled with the missing default files, and the game's
// own German error screen where that cannot be done.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <set>

#include <fstream>

#include "program/data_folder.h"
#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"

namespace vp::test {
namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;

// The three sources are tried in order: an absolute XDG folder, an absolute HOME, then the home
// from the user database. An empty, unset or relative value passes on to the next, and slashes at
// the end are dropped. A value that is just the root folder does not pass on: "/" as HOME is an
// error although the database offers /home/db, and "/" as XDG folder is one although HOME is good.
TEST(StartupFolder, PerUserFolderByTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* database;
        const char* folder;  // null: an error
        const char* error;
    } cases[] = {
        {"/x/data", "/home/anna", "/home/db", "/x/data/virezi-ploxter", nullptr},
        {"/x/data//", "/home/anna", "", "/x/data/virezi-ploxter", nullptr},
        {"relative/data", "/home/anna", "", "/home/anna/.local/share/virezi-ploxter",
         nullptr},  // not absolute: ignored
        {"", "/home/anna/", "", "/home/anna/.local/share/virezi-ploxter", nullptr},
        {nullptr, "/home/anna", "/home/db", "/home/anna/.local/share/virezi-ploxter", nullptr},
        {nullptr, nullptr, "/home/db", "/home/db/.local/share/virezi-ploxter", nullptr},  // HOME unset
        {nullptr, "", "/home/db", "/home/db/.local/share/virezi-ploxter", nullptr},
        {nullptr, "not/absolute", "/home/db", "/home/db/.local/share/virezi-ploxter", nullptr},
        {nullptr, nullptr, "", nullptr, "HOME ist nicht gesetzt"},
        {nullptr, nullptr, "/", nullptr, "Benutzerordner ist /"},
        {nullptr, "/", "/home/db", nullptr, "Benutzerordner ist /"},
        {nullptr, "//", "", nullptr, "Benutzerordner ist /"},
        {"/", "/home/anna", "", nullptr, "XDG_DATA_HOME ist /"},
    };
    // The values are passed as arguments, so no case has to change the environment of the test
    // process.
    for (const Case& c : cases) {
        platform::Utf8 said;
        const auto folder = perUserFolder(c.xdg, c.home, c.database, said);
        const std::string& error = said.bytes();
        // An unset value is a null pointer, which must not be turned into a std::string, so the
        // label puts "(unset)" in its place.
        const std::string label = std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)");
        if (c.folder) {
            ASSERT_TRUE(folder) << label << ": " << error;
            EXPECT_EQ(*folder, c.folder) << label;
        } else {
            EXPECT_FALSE(folder) << label;
            EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
            // Besides its own reason, every error carries this common part of the sentence,
            // encoded in UTF-8.
            EXPECT_NE(error.find("f\u00FCr die Spieldateien:\n"), std::string::npos) << label;
        }
    }
}

// The report names the history's place as its owner would say it.
TEST(StartupFolder, APathUnderTheHomeIsSaidWithATilde) {
    struct Case {
        const char *path, *home, *said;
    };
    // The home is replaced only where it ends at a folder boundary: /home/idaho begins with the
    // letters of /home/ida but is left alone. A slash at the end of the home makes no difference.
    // The home itself, an empty home and the root folder give no tilde, since "/" would otherwise
    // match every absolute path.
    const Case cases[] = {
        {"/home/ida/.local/share/virezi-ploxter/verlauf.csv", "/home/ida", "~/.local/share/virezi-ploxter/verlauf.csv"},
        {"/home/ida/spiel/verlauf.csv", "/home/ida/", "~/spiel/verlauf.csv"},
        {"/home/idaho/verlauf.csv", "/home/ida", "/home/idaho/verlauf.csv"},  // another home that starts alike
        {"/home/ida", "/home/ida", "/home/ida"},
        {"/srv/klasse/verlauf.csv", "/home/ida", "/srv/klasse/verlauf.csv"},
        {"/srv/klasse/verlauf.csv", "", "/srv/klasse/verlauf.csv"},
        {"/srv/klasse/verlauf.csv", "/", "/srv/klasse/verlauf.csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(pathAsSaid(c.path, c.home), c.said) << c.path << " in " << c.home;
}

TEST(StartupFolder, UserDatabaseHomeIsTheProcessUsers) {
    // getpwuid gives null for a user without an entry in the database. The expected value is then
    // empty, which perUserFolder takes as no home at all.
    const passwd* p = ::getpwuid(::getuid());
    EXPECT_EQ(userDatabaseHome(), p && p->pw_dir ? std::string(p->pw_dir) : std::string());
}

// The defaults lie inside the scratch folder, so a test that lists the whole folder has to count
// them too. Each default holds its own name as text, which tells a copied file from one the player
// has changed and from a copy under the wrong name.
class StartupPrepare : public ::testing::Test {
protected:
    void SetUp() override {
        defaults = dir.path() / "defaults";
        fs::create_directories(defaults);
        for (const char* name : {kSettingsFile, kPlayersFile, kFontFile})
            std::ofstream(defaults / name, std::ios::binary) << "default " << name;
    }
    // A file that cannot be opened reads as an empty string, so comparing it with the expected
    // text fails instead of throwing. A relative path is looked up in the current folder.
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ScratchDir dir;
    fs::path defaults;
};

// prepareDataFolder returns an error or nothing, so ASSERT_FALSE stands for success here.
TEST_F(StartupPrepare, MakesTheFoldersAboveAndCopiesOnlyWhatIsMissing) {
    const fs::path folder = dir.path() / "a" / "b" / "virezi-ploxter";
    ASSERT_FALSE(prepareDataFolder(folder.string(), defaults.string()));
    EXPECT_EQ(read(folder / kFontFile), std::string("default ") + kFontFile);
    // Checked on the topmost folder that had to be made: only the owner may read, write or enter
    // it (0700). The mask leaves out special bits such as set-group-ID, which a new folder can
    // inherit from the one above.
    EXPECT_EQ(fs::status(dir.path() / "a").permissions() & fs::perms::all, fs::perms::owner_all);
    // A second start keeps what the player has, and fills in a deleted file.
    std::ofstream(folder / kSettingsFile, std::ios::binary) << "own";
    // One file is changed and one is gone, so the second call has to keep and copy in the same
    // run. It also gets the folder with a slash at the end, which must mean the same folder.
    fs::remove(folder / kPlayersFile);
    ASSERT_FALSE(prepareDataFolder(folder.string() + "/", defaults.string()));
    EXPECT_EQ(read(folder / kSettingsFile), "own");
    EXPECT_EQ(read(folder / kPlayersFile), std::string("default ") + kPlayersFile);
    // Exactly the three game files: the copying leaves nothing else behind, such as a temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 3);
    // Without defaults the folder is only made.
    ASSERT_FALSE(prepareDataFolder((dir.path() / "bare").string(), ""));
    EXPECT_TRUE(fs::is_directory(dir.path() / "bare"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "bare"));
}

TEST_F(StartupPrepare, WhatCannotBeDoneIsSaidWithTheFolderAndTheReason) {
    dir.write("afile", "x");
    fs::create_directories(dir.path() / "partial");
    // The font is the last file to be copied, so the "partial" case fails only after the settings
    // and the players have arrived.
    fs::remove(defaults / kFontFile);
    const std::string d = defaults.string();
    const std::string p = dir.path().string();
    // The cases fail at different steps. In the first the folder's own name is taken by a file. In
    // the second a file stands higher up in the path, and the reason names that file. In the last
    // two the folder can be used but a default is missing, and the message names the default's
    // full path instead of the folder.
    struct Case {
        std::string folder;
        std::string defaults;
        std::string said;
    } cases[] = {
        {p + "/afile", d, "Ordner kann nicht angelegt werden:\n" + p + "/afile\n(kein Ordner)"},
        {p + "/afile/sub", d,
         "Ordner kann nicht angelegt werden:\n" + p + "/afile/sub\n(kein Ordner: " + p + "/afile)"},
        {p + "/partial", d, "Standarddatei nicht gefunden:\n" + d + "/ploxter.fnt"},
        {p + "/partial2", p + "/nowhere", "Standarddatei nicht gefunden:\n" + p + "/nowhere/PLOXTER.SET"},
    };
    for (const Case& c : cases) {
        const auto error = prepareDataFolder(c.folder, c.defaults);
        ASSERT_TRUE(error) << c.folder;
        EXPECT_EQ(error->bytes(), c.said);
    }
    // What could be copied before the missing default stays; nothing else
    // is made anywhere.
    EXPECT_TRUE(fs::exists(dir.path() / "partial" / kSettingsFile));
    // Comparing the complete contents finds a stray file as well as a missing one. "partial2" is
    // expected as an empty folder, because the folder is made before the first default is looked
    // for.
    std::set<std::string> made;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        made.insert(fs::relative(e.path(), dir.path()).string());
    std::set<std::string> want = {"afile", "partial", "partial/" + std::string(kSettingsFile),
                                  "partial/" + std::string(kPlayersFile), "partial2"};
    for (const auto& e : fs::recursive_directory_iterator(defaults))
        want.insert(fs::relative(e.path(), dir.path()).string());
    // The recursive listing gives what is inside the defaults folder but not the folder itself, so
    // it is added by hand.
    want.insert(fs::relative(defaults, dir.path()).string());
    EXPECT_EQ(made, want);
}

// The program's own screen: German, the folder and the reason on it, a
// key ends it, the exit code is 1; closing the window gives 1 too.
TEST_F(StartupPrepare, TheErrorScreenShowsTheFolderAndTheReasonUntilAKey) {
    dir.write("afile", "x");
    ProgramOptions options;
    options.dataFolder = (dir.path() / "afile").string();
    options.defaults = defaults.string();
    const auto error = enterDataFolder(options);
    ASSERT_TRUE(error);
    freshMachine();
    // The key comes at 2000, and the clock must later read at least 2000000: the script counts in
    // milliseconds, the clock in microseconds. Without the wait the clock check below would fail.
    hl::key(" ", 2000);
    // Only stopWithError runs while the output is captured, because the text is later compared as
    // a whole and any other line would spoil it.
    testing::internal::CaptureStderr();
    const int code = stopWithError(*error);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(platform::core::closeExitCode(), 1);
    EXPECT_FALSE(platform::inGraphicsMode());
    // The message's three lines, split at their line breaks, fill rows 3 to 5 between the heading
    // and the prompt. The rows are searched rather than compared, so blanks around the text do not
    // matter.
    EXPECT_NE(textScreenRow(1).find("VIREZI-PLOXTER kann nicht starten."), std::string::npos);
    EXPECT_NE(textScreenRow(3).find("Ordner kann nicht angelegt werden:"), std::string::npos);
    EXPECT_NE(textScreenRow(4).find(options.dataFolder), std::string::npos);
    EXPECT_NE(textScreenRow(5).find("(kein Ordner)"), std::string::npos);
    EXPECT_NE(textScreenRow(7).find("Weiter mit Taste..."), std::string::npos);
    EXPECT_GE(hl::now(), 2000000u);  // it waited for the key
    // On the error output the same message takes one line, with its line breaks turned into
    // blanks.
    EXPECT_EQ(err, "VIREZI-PLOXTER: Ordner kann nicht angelegt werden: " + options.dataFolder + " (kein Ordner)\n");
    EXPECT_EQ(fs::current_path(), dir.path()) << "the current folder stays where it was";
}

TEST_F(StartupPrepare, TheFolderBecomesTheCurrentFolderAndABareStartStays) {
    ProgramOptions bare;
    // Options without a data folder are no error: nothing is entered and the start folder stays
    // current.
    ASSERT_FALSE(enterDataFolder(bare));
    EXPECT_EQ(fs::current_path(), dir.path());
    ProgramOptions options;
    options.dataFolder = (dir.path() / "new").string();
    options.defaults = defaults.string();
    ASSERT_FALSE(enterDataFolder(options));
    EXPECT_EQ(fs::current_path(), dir.path() / "new");
    // The name is relative, so this reads from the new current folder and shows that the default
    // was copied there.
    EXPECT_EQ(read(kSettingsFile), std::string("default ") + kSettingsFile);
}

// A folder name of the file system (UTF-8) on the code-page-437 screen.
TEST(StartupFolder, AFolderNameInUtf8IsShownInTheCodePage) {
    // The two bytes of ü become the single byte 0x81. The euro sign has no place in code page 437,
    // and its three bytes give one question mark, not three.
    EXPECT_EQ(platform::cp437Text(platform::Utf8("/home/J\xC3\xBCrgen/\xE2\x82\xAC")), "/home/J\x81rgen/?");
    EXPECT_EQ(platform::utf8Text("Datentr\x84ger").bytes(), "Datentr\xC3\xA4ger");
}

// A file that is there but cannot be opened is not "missing": it says
// "Lesefehler" with a German reason.  Root may read everything, so the
// permission case runs as an unprivileged user where there is one.
TEST(StartupReadErrors, AFileThatIsThereButCannotBeOpenedSaysWhy) {
    ScratchDir dir;
    GameState g;
    // The two names link to each other, so opening either one goes round in a circle until the
    // system gives up with ELOOP. This gives an open error other than "missing" without needing
    // any special rights.
    fs::create_symlink("PLOXTER.MAX", dir.path() / kSettingsFile);
    fs::create_symlink("PLOXTER.SET", dir.path() / kPlayersFile);
    auto e = loadSettings(g);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, "Lesefehler in Datei: PLOXTER.SET (Schleife symbolischer Verkn\x81pfungen)");
    // Both links have to go first: the name must be free for the folder made next, and the
    // players' file must be truly absent for the last check. Removing a link does not follow it.
    fs::remove(dir.path() / kSettingsFile);
    fs::remove(dir.path() / kPlayersFile);
    fs::create_directory(dir.path() / kSettingsFile);
    e = loadSettings(g);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, "Datei nicht gefunden: PLOXTER.SET");  // a folder under the name is no file
    e = loadPlayerSetup(g);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, "Datei nicht gefunden: PLOXTER.MAX");

    // The file loses all permissions while its folder is opened to everyone, so that another user
    // can reach the file and is refused by the file's own mode.
    dir.write(kFontFile, "x");
    ::chmod((dir.path() / kFontFile).c_str(), 0);
    ::chmod(dir.path().c_str(), 0755);
    // An ordinary user keeps its own identity, since mode 0 shuts out even the owner. Only root
    // has to borrow the identity of "nobody", and without such a user the rest is skipped.
    uid_t user = ::geteuid();
    if (user == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "no unprivileged user to read as";
        user = nobody->pw_uid;
    }
    // In a child, so that the test process keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code alone, as a failed expectation in it would not reach
    // the parent: 0 for the right message, 1 for any other result, 3 if the rights could not be
    // given up. The group is changed before the user, because after setuid the process may no
    // longer change its group. _exit ends the child without running destructors or the rest of the
    // tests.
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(3);
        GameState h;
        const auto error = loadFontFile(h);
        ::_exit(error && error->message == "Lesefehler in Datei: ploxter.fnt (keine Berechtigung)" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so this must hold before the status is read as
    // one.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "as user " << user << ": not the permission's Lesefehler";
}

// The reasons are in code page 437, like the messages they are put into: 0x81 is ü and 0x84 is ä.
// Related errors share a text, so a used-up quota reads like a full disk.
TEST(StartupReadErrors, ReasonsAreGermanForTheCommonErrors) {
    struct Case {
        int error;
        const char* reason;
    } cases[] = {
        {EACCES, "keine Berechtigung"},
        {EPERM, "keine Berechtigung"},
        {ENOENT, "nicht vorhanden"},
        {EISDIR, "ist ein Ordner"},
        {ENOTDIR, "kein Ordner"},
        {ELOOP, "Schleife symbolischer Verkn\x81pfungen"},
        {ENOSPC, "Datentr\x84ger voll"},
        {EDQUOT, "Datentr\x84ger voll"},
        {EROFS, "nur lesbar eingeh\x84ngt"},
        {EIO, "Ein-/Ausgabefehler"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::errorReason(c.error), c.reason) << c.error;
    // An error outside the table must still give some reason. The wording is not checked, as it
    // depends on the system and its language.
    EXPECT_FALSE(platform::errorReason(EXDEV).empty());  // the system's text
}

}  // namespace
}  // namespace vp::test
