// The files survive faults: a game killed at any moment while it writes
// leaves each file either old or new and whole; a folder that cannot be
// written to, or a full disk, leaves the game running and the old files as
// they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "program/data_folder.h"
#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// The number of entries of a folder that are none of `names`.
int filesBesides(const std::string& folder, std::initializer_list<const char*> names) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        bool known = false;
        for (const char* name : names) known = known || e.path().filename() == name;
        n += !known;
    }
    return n;
}

// A writer in a child process that tells the parent, through a pipe, each
// time it has finished writing both files; it writes on until killed.
class Writer {
public:
    Writer(const GameState& first, const GameState& second) {
        if (pipe(done_) != 0) return;
        pid_ = fork();
        if (pid_ != 0) return;
        for (unsigned i = 0;; ++i) {
            const GameState& s = i % 2 ? second : first;
            const bool ok = saveSettings(s) && savePlayerSetup(s);
            if (write(done_[1], ok ? "w" : "x", 1) != 1) _exit(1);
        }
    }
    ~Writer() {
        close(done_[0]);
        close(done_[1]);
    }
    bool started() const { return pid_ > 0; }
    // Waits until the writer has saved `n` times; false if a save failed.
    bool awaitSaves(int n) {
        for (int i = 0; i < n; ++i) {
            char c = 0;
            if (read(done_[0], &c, 1) != 1 || c != 'w') return false;
        }
        return true;
    }
    bool kill() const {
        int status = 0;
        return ::kill(pid_, SIGKILL) == 0 && waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status);
    }

private:
    int done_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// Whenever a writer is killed, each file is the old or the new one whole,
// the game reads both, and the next start removes the writer's temporary.
// The kills land at varying moments within a save; that a save finished
// before each kill is made sure, not hoped for.
TEST(HardeningFaults, KilledWhileWritingLeavesTheOldOrTheNewFileWhole) {
    ScratchDir dir;
    GameState a = defaultState(), b = defaultState();
    b.settings = {"+", "1", "aus", "aus", "aus", "-*", "7", "L2", "4"};
    b.playerCount = 1;
    b.playerNames = {"Maximilian", "Eva"};
    b.maxNumbers = {10000, 7};
    const std::string setA = encodeSettings(a.settings), setB = encodeSettings(b.settings);
    const std::string maxA = encodePlayerSetup(a), maxB = encodePlayerSetup(b);
    ASSERT_NE(setA.size(), setB.size());
    ASSERT_NE(maxA.size(), maxB.size());
    ASSERT_TRUE(saveSettings(a));
    ASSERT_TRUE(savePlayerSetup(a));

    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    int leftTemporary = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        Writer writer(b, a);
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(writer.awaitSaves(1 + round % 2));
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 300)(rng)));
        ASSERT_TRUE(writer.kill());

        const std::string set = dir.read(kSettingsFile), max = dir.read(kPlayersFile);
        ASSERT_TRUE(set == setA || set == setB)
            << "round " << round << ": PLOXTER.SET is " << set.size() << " bytes, neither the old nor the new file";
        ASSERT_TRUE(max == maxA || max == maxB)
            << "round " << round << ": PLOXTER.MAX is " << max.size() << " bytes, neither the old nor the new file";
        GameState check;
        ASSERT_FALSE(loadSettings(check));
        ASSERT_FALSE(loadPlayerSetup(check));
        leftTemporary += filesBesides(dir.path().string(), {kSettingsFile, kPlayersFile}) > 0;
        tidyDataFolder();
        ASSERT_EQ(filesBesides(dir.path().string(), {kSettingsFile, kPlayersFile}), 0)
            << "round " << round << ": a dead writer's temporary was kept";
    }
    std::printf("killed %d times, a temporary left behind %d times\n", rounds, leftTemporary);
    ASSERT_TRUE(saveSettings(b));
    EXPECT_EQ(dir.read(kSettingsFile), setB);
}

// Two games in one folder (a double start) that write at the same moment:
// each file must still be one of them whole.  With one temporary name for
// both, one game truncates the temporary the other is about to rename, and
// a kill then leaves an empty or mixed file.
TEST(HardeningFaults, TwoGamesWritingAtOnceLeaveOneWholeFile) {
    ScratchDir dir;
    GameState a = defaultState(), b = defaultState();
    b.settings = {"+", "1", "aus", "aus", "aus", "-*", "7", "L2", "4"};
    b.playerNames = {"Zoe", "Eva"};
    const std::string setA = encodeSettings(a.settings), setB = encodeSettings(b.settings);
    const std::string maxA = encodePlayerSetup(a), maxB = encodePlayerSetup(b);
    ASSERT_TRUE(saveSettings(a));
    std::mt19937_64 rng(7);
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        Writer first(a, a), second(b, b);
        ASSERT_TRUE(first.started() && second.started());
        // Both have written, so they overlap from here on until the kill.
        ASSERT_TRUE(first.awaitSaves(1)) << "round " << round;
        ASSERT_TRUE(second.awaitSaves(1)) << "round " << round;
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 500)(rng)));
        ASSERT_TRUE(first.kill());
        ASSERT_TRUE(second.kill());
        const std::string set = dir.read(kSettingsFile), max = dir.read(kPlayersFile);
        ASSERT_TRUE(set == setA || set == setB)
            << "round " << round << ": PLOXTER.SET was neither file whole (" << set.size() << " bytes)";
        ASSERT_TRUE(max == maxA || max == maxB)
            << "round " << round << ": PLOXTER.MAX was neither file whole (" << max.size() << " bytes)";
    }
}

// A folder of its own on a small memory file system, for faults a root
// user cannot make with permissions alone.
class SmallDisk {
public:
    explicit SmallDisk(const char* options) {
        char tmpl[] = "/tmp/vp-disk-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        path_ = tmpl;
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        if (!path_.empty()) ::rmdir(path_.c_str());
    }
    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }
    bool makeReadOnly() { return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Takes every byte that is left.
    void fill() {
        std::FILE* f = std::fopen((path_ + "/filler").c_str(), "wb");
        if (!f) return;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        while (std::fwrite("x", 1, 1, f) == 1) {
        }
        std::fclose(f);
    }

private:
    std::string path_;
    bool mounted_ = false;
};

class Cwd {
public:
    explicit Cwd(const std::string& to) : old_(std::filesystem::current_path()) { std::filesystem::current_path(to); }
    ~Cwd() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays to the point where both files are written: one player instead of
// two (PLOXTER.MAX), then the setup with the next background (PLOXTER.SET),
// then leaves.  Where saves fail, each is followed by the two seconds of
// its notice.
void scriptChangeBothFilesAndLeave(bool savesFail) {
    hl::key(" ");   // ends the title
    hl::key("1");   // one player
    hl::key("\r");  // count
    hl::key("\r");  // name
    hl::key("\r");  // maximum: the file is written
    if (savesFail) hl::waitScript(2100);
    hl::click(190, 303);            // " SETUP "
    hl::click(100, 138);            // " JA   "
    hl::extendedKey(scan::kRight);  // the next background
    hl::key("\r");                  // closes the setup: the file is written
    if (savesFail) hl::waitScript(2100);
    hl::click(98, 303);   // " BEENDEN "
    hl::click(100, 138);  // " JA   "
}

struct Outcome {
    int code = -1;
    GameState g;
    std::string set, max;
};

Outcome playIn(const std::string& folder, bool savesFail) {
    hl::start();
    mouseButtonLatch = 0;
    Cwd cwd(folder);
    scriptChangeBothFilesAndLeave(savesFail);
    Outcome o;
    o.code = runProgram(o.g);
    o.set = readFile(folder + "/" + kSettingsFile);
    o.max = readFile(folder + "/" + kPlayersFile);
    return o;
}

void writeDefaults(const std::string& folder) {
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile})
        std::ofstream(folder + "/" + name, std::ios::binary) << defaultDataFile(name);
}

TEST(HardeningFaults, UnwritableFolderOrFullDiskKeepTheGameRunningAndTheOldFiles) {
    const std::string set = defaultDataFile(kSettingsFile), max = defaultDataFile(kPlayersFile);
    ASSERT_FALSE(set.empty()) << "the build's data folder is missing";

    // Where the files can be written, the script changes both.
    {
        ScratchDir dir;
        writeDefaults(dir.path().string());
        Outcome o;
        ASSERT_NO_THROW(o = playIn(dir.path().string(), false));
        ASSERT_EQ(o.code, 0);
        ASSERT_NE(o.set, set);
        ASSERT_NE(o.max, max);
    }

    SmallDisk readOnly("size=256k");
    SmallDisk full("size=64k");
    if (!readOnly.mounted() || !full.mounted()) GTEST_SKIP() << "no tmpfs could be mounted here (needs root)";

    writeDefaults(readOnly.path());
    ASSERT_TRUE(readOnly.makeReadOnly());
    writeDefaults(full.path());
    full.fill();
    {
        Cwd cwd(full.path());
        GameState g = defaultState();
        g.settings.background = "5";
        EXPECT_FALSE(saveSettings(g)) << "the disk is not full";
    }

    for (const SmallDisk* disk : {&readOnly, &full}) {
        SCOPED_TRACE(disk == &readOnly ? "read-only folder" : "full disk");
        Outcome o;
        testing::internal::CaptureStderr();
        ASSERT_NO_THROW(o = playIn(disk->path(), true));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.g.playerCount, 1);  // the game went on with what was chosen
        EXPECT_NE(o.g.settings.background, "2");
        EXPECT_EQ(o.set, set);  // and the files are as they were
        EXPECT_EQ(o.max, max);
        // Each failed save was said: on stderr and with the notice's tone.
        EXPECT_NE(said.find("PLOXTER.MAX nicht gespeichert: "), std::string::npos) << said;
        EXPECT_NE(said.find("PLOXTER.SET nicht gespeichert: "), std::string::npos) << said;
        int tones = 0;
        for (const SoundSegment& s : hl::sounds()) tones += s.tone && s.frequency == 400;
        EXPECT_EQ(tones, 2);
        EXPECT_EQ(filesBesides(disk->path(), {kSettingsFile, kPlayersFile, kFontFile, "filler"}), 0)
            << "a temporary was left behind";
    }
}

}  // namespace
}  // namespace vp::test
