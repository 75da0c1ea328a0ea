// What is not a file is not read as one, a save that fails is said, and a
// save goes where a player's symbolic link points with the file's own
// permission bits; a dead writer's temporary goes at the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "program/program.h"
#include "screens/setup/setup_screen.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/hint_box.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;
namespace fs = std::filesystem;

void writeDefaults(const ScratchDir& dir) {
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile}) dir.write(name, defaultDataFile(name));
}

// The program's stop message on the text screen (row 3), or "" if it ran.
std::string stopMessage() { return textScreenRow(3).substr(0, textScreenRow(3).find_last_not_of(' ') + 1); }

TEST(HardeningNotFiles, AFolderAFifoOrADeviceIsNotFoundAndNeverWaitedOn) {
    enum Kind { Folder, Fifo, Device };
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile})
        for (Kind kind : {Folder, Fifo, Device}) {
            SCOPED_TRACE(std::string(name) + " as " +
                         (kind == Folder ? "a folder"
                          : kind == Fifo ? "a FIFO"
                                         : "a device"));
            ScratchDir dir;
            writeDefaults(dir);
            fs::remove(dir.path() / name);
            if (kind == Folder) {
                fs::create_directory(dir.path() / name);
            } else if (kind == Fifo) {
                ASSERT_EQ(mkfifo(name, 0644), 0);
            } else {
                fs::create_symlink("/dev/zero", dir.path() / name);
            }
            hl::Config c;
            c.idleLimitSeconds = 20;
            freshMachine(c);
            GameState g;
            int code = -1;
            ASSERT_NO_THROW(code = runProgram(g));  // the error screen ends by itself after 15 s
            EXPECT_EQ(code, 1);
            EXPECT_EQ(stopMessage(), std::string("Datei nicht gefunden: ") + name);
        }
}

TEST(HardeningNotFiles, AReadErrorIsSaidAsSuch) {
    ScratchDir dir;
    writeDefaults(dir);
    fs::remove(dir.path() / kSettingsFile);
    // A regular file of the kernel's that refuses to be read from its start.
    fs::create_symlink("/proc/self/mem", dir.path() / kSettingsFile);
    hl::Config c;
    c.idleLimitSeconds = 20;
    freshMachine(c);
    GameState g;
    EXPECT_EQ(runProgram(g), 1);
    EXPECT_EQ(stopMessage().rfind(std::string("Lesefehler in Datei: ") + kSettingsFile + " (", 0), 0u) << stopMessage();
}

// Runs the setup and closes it with Enter; the notice's picture is caught
// while it stands.
struct NoticeSeen {
    bool shown = false;
    int frame = -1, fill = -1, textPixels = 0;
};

NoticeSeen closeSetupAndWatch(GameState& g) {
    NoticeSeen seen;
    hl::onWait([&] {
        if (seen.shown || getPixel(200, 101) != 4) return;
        seen.shown = true;
        seen.frame = getPixel(30, 100);
        seen.fill = getPixel(35, 110);
        seen.textPixels = countColour(40, 105, 470, 118, 15);
    });
    hl::key("\r");
    hl::waitScript(5000);  // no input during the notice
    EXPECT_NO_THROW(runSetupScreen(g));
    hl::onWait(nullptr);
    return seen;
}

TEST(HardeningSaves, AFailedSaveIsShownOnceAndTheScreenComesBack) {
    hl::Config c;
    c.idleLimitSeconds = 1;
    freshMachine(c);
    ScratchDir dir;
    fs::create_directory(dir.path() / kSettingsFile);  // refuses the rename, also for root
    fillBox(0, 0, 639, 349, 6);
    const std::vector<std::uint8_t> before(framebuffer(), framebuffer() + kScreenWidth * kScreenHeight);
    GameState g = defaultState();
    testing::internal::CaptureStderr();
    const std::uint64_t start = hl::now();
    const NoticeSeen seen = closeSetupAndWatch(g);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.frame, 15);
    EXPECT_EQ(seen.fill, 4);
    EXPECT_GT(seen.textPixels, 100);
    EXPECT_NE(err.find("PLOXTER.SET nicht gespeichert: "), std::string::npos) << err;
    // The hint tone, once; two seconds; then the screen as it was.
    int tones = 0;
    for (const SoundSegment& s : hl::sounds()) tones += s.tone && s.frequency == 400;
    EXPECT_EQ(tones, 1);
    EXPECT_GE(hl::now() - start, 2000000u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), framebuffer()));
}

TEST(HardeningSaves, ASuccessfulSaveSaysNothing) {
    hl::Config c;
    c.idleLimitSeconds = 1;
    freshMachine(c);
    ScratchDir dir;
    GameState g = defaultState();
    EXPECT_FALSE(closeSetupAndWatch(g).shown);
    EXPECT_EQ(dir.read(kSettingsFile), encodeSettings(g.settings));
}

TEST(HardeningSaves, ASymbolicLinkIsWrittenThroughAndModesAreKept) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "elsewhere");
    dir.write("elsewhere/real.set", "old\r\n");
    ASSERT_EQ(chmod("elsewhere/real.set", 0640), 0);
    fs::create_symlink("elsewhere/real.set", dir.path() / kSettingsFile);
    dir.write(kPlayersFile, "old\r\n");
    ASSERT_EQ(chmod(kPlayersFile, 0600), 0);
    GameState g = defaultState();
    ASSERT_TRUE(saveSettings(g));
    ASSERT_TRUE(savePlayerSetup(g));
    EXPECT_TRUE(fs::is_symlink(dir.path() / kSettingsFile));
    EXPECT_EQ(dir.read("elsewhere/real.set"), encodeSettings(g.settings));
    struct stat st {};
    ASSERT_EQ(stat("elsewhere/real.set", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(kPlayersFile, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Nothing but the files themselves is left, here or beside the target.
    int entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) entries += !e.is_directory();
    EXPECT_EQ(entries, 3);
    // A new file gets the usual bits of the user's mask.
    const mode_t mask = umask(022);
    fs::remove(dir.path() / kPlayersFile);
    ASSERT_TRUE(savePlayerSetup(g));
    umask(mask);
    ASSERT_EQ(stat(kPlayersFile, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(HardeningSaves, ADeadWritersTemporaryGoesAtTheNextStartAndNothingElse) {
    ScratchDir dir;
    writeDefaults(dir);
    const char* dead = ".PLOXTER.SET.tmp.AbC123";
    const char* alive = ".PLOXTER.MAX.tmp.XyZ789";
    const char* others[] = {".PLOXTER.SET.tmp.toolong1", "PLOXTER.SET.tmp.AbC123", ".other.tmp.AbC123", "notes.txt"};
    dir.write(dead, "half a fi");
    dir.write(alive, "being writ");
    for (const char* o : others) dir.write(o, "keep");
    // A writer still at work holds the lock on its temporary.
    const int held = open(alive, O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    hl::Config c;
    c.idleLimitSeconds = 1;
    freshMachine(c);
    GameState g;
    EXPECT_THROW(runProgram(g), hl::ScriptExhausted);
    close(held);
    EXPECT_FALSE(fs::exists(dir.path() / dead));
    EXPECT_TRUE(fs::exists(dir.path() / alive));
    for (const char* o : others) EXPECT_TRUE(fs::exists(dir.path() / o)) << o;
}

}  // namespace
}  // namespace vp::test
