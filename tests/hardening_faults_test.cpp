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

#include "frame/state/files.h"
#include "frame/loop/program.h"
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
    int sawNew = 0, leftTemporary = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The kill is timed from here, however long the fork took.
            if (write(ready[1], "r", 1) != 1) _exit(1);
            for (unsigned i = 0;; ++i) {
                const GameState& s = i % 2 ? a : b;
                saveSettings(s);
                savePlayerSetup(s);
            }
        }
        char byte;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        ASSERT_TRUE(started);
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 4000)(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string set = dir.read(kSettingsFile), max = dir.read(kPlayersFile);
        ASSERT_TRUE(set == setA || set == setB) << "round " << round << ": PLOXTER.SET is " << set.size()
                                                << " bytes, neither the old nor the new file";
        ASSERT_TRUE(max == maxA || max == maxB) << "round " << round << ": PLOXTER.MAX is " << max.size()
                                                << " bytes, neither the old nor the new file";
        sawNew += set == setB;
        GameState check;
        ASSERT_FALSE(loadSettings(check));
        ASSERT_FALSE(loadPlayerSetup(check));
        leftTemporary += filesBesides(dir.path().string(), {kSettingsFile, kPlayersFile}) > 0;
    }
    // The kills fell at many moments: both contents were seen, and a
    // half-written temporary now and then.
    EXPECT_GT(sawNew, 0);
    EXPECT_LT(sawNew, rounds);
    std::printf("killed %d times: new settings %d times, a temporary left behind %d times\n", rounds, sawNew,
                leftTemporary);
    // A temporary left by a killed writer does not stand in the way of the
    // next write.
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
    const std::string setA = encodeSettings(a.settings), setB = encodeSettings(b.settings);
    ASSERT_TRUE(saveSettings(a));
    std::mt19937_64 rng(7);
    int broken = 0, firstBroken = -1;
    size_t brokenSize = 0;
    const int rounds = 600;
    for (int round = 0; round < rounds; ++round) {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0)
                for (;;) saveSettings(w ? b : a);
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 3000)(rng)));
        for (pid_t p : writers) kill(p, SIGKILL);
        for (pid_t p : writers) waitpid(p, nullptr, 0);
        const std::string set = dir.read(kSettingsFile);
        if (set != setA && set != setB && broken++ == 0) {
            firstBroken = round;
            brokenSize = set.size();
        }
    }
    EXPECT_EQ(broken, 0) << "PLOXTER.SET was neither file whole after " << broken << " of " << rounds
                         << " rounds, first in round " << firstBroken << " (" << brokenSize << " bytes)";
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
    bool makeReadOnly() {
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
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
// then leaves.
void scriptChangeBothFilesAndLeave() {
    hl::key(" ");                    // ends the title
    hl::key("1");                    // one player
    hl::key("\r");                   // count
    hl::key("\r");                   // name
    hl::key("\r");                   // maximum: the file is written
    hl::click(190, 303);             // " SETUP "
    hl::click(100, 138);             // " JA   "
    hl::extendedKey(scan::kRight);   // the next background
    hl::key("\r");                   // closes the setup: the file is written
    hl::click(98, 303);              // " BEENDEN "
    hl::click(100, 138);             // " JA   "
}

struct Outcome {
    int code = -1;
    GameState g;
    std::string set, max;
};

Outcome playIn(const std::string& folder) {
    hl::start();
    mouseButtonLatch = 0;
    Cwd cwd(folder);
    scriptChangeBothFilesAndLeave();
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
        ASSERT_NO_THROW(o = playIn(dir.path().string()));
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
        ASSERT_NO_THROW(o = playIn(disk->path()));
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.g.playerCount, 1);               // the game went on with what was chosen
        EXPECT_NE(o.g.settings.background, "2");
        EXPECT_EQ(o.set, set);                        // and the files are as they were
        EXPECT_EQ(o.max, max);
        EXPECT_EQ(filesBesides(disk->path(), {kSettingsFile, kPlayersFile, kFontFile, "filler"}), 0)
            << "a temporary was left behind";
    }
}

}  // namespace
}  // namespace vp::test
