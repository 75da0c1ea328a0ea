// Soak: seeded random keys, pointer moves and presses through the whole
// program, many games long.  The input leans towards the places that do
// something (buttons, lamps, digits, Enter, Escape) so that games are
// finished, dialogs and the setup opened, players changed and the program
// left and started again, all in one ScratchDir.
//
// Checked throughout: whenever a game has been counted, the Statistics add
// up (player 1 always, player 2 while two play); whenever a screen waits for
// input, the pointer counter is 0 (every hide was paired with a show; only
// an answer box being typed into keeps it at -1); the
// game keeps taking input (no hang); the files stay complete.  The number
// of events is VP_SOAK_EVENTS (default 100000), the seed VP_SOAK_SEED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/core/backend.h"
#include "platform/headless/png.h"
#include "program/program.h"
#include "state/files.h"
#include "tests/support.h"
#include "ui/widgets.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

struct SoakFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

struct Point {
    int x, y;
};

// Where a press does something on one screen or another.
const std::vector<Point>& hotSpots() {
    static const std::vector<Point> spots = [] {
        std::vector<Point> p = {
            {530, 303}, {530, 303}, {530, 303},              // " Alles OK "
            {190, 303}, {350, 303}, {34, 303},  {607, 303},  // " SETUP ", players, help, about
            {100, 138}, {100, 138}, {220, 138},              // " JA ", " NEIN "
            {130, 183}, {508, 183},                          // one or two players
            {466, 283},                                      // the setup's " Alles OK "
        };
        for (int box = 0; box < 8; ++box) p.push_back({box < 4 ? 30 : 370, 120 + 50 * (box % 4)});
        // The buttons of the player dialogs at each of their places.
        const int rows[] = {203, 188, 173, 158, 143};
        const int okXs[] = {326, 311, 296, 281, 266};
        const int helpXs[] = {518, 503, 488, 473, 458};
        for (int i = 0; i < 5; ++i) {
            p.push_back({okXs[i], rows[i]});
            p.push_back({okXs[i], rows[i]});
            p.push_back({helpXs[i], rows[i]});
        }
        // The setup's option fields.
        for (int y = 90; y <= 290; y += 20)
            for (int x : {180, 300, 450}) p.push_back({x, y});
        return p;
    }();
    return spots;
}

// Passes everything to the headless machine, keeps its script filled with
// random input until the budget is spent, and checks the game at each
// poll.
class SoakMachine final : public Backend {
public:
    SoakMachine(Backend* inner, std::uint64_t seed, std::uint64_t budget)
        : inner_(inner), rng_(seed), budget_(budget) {}

    void attach(GameState* g) { g_ = g; }

    std::uint64_t nowMicros() override { return inner_->nowMicros(); }
    double startSecondsSinceMidnight() override { return inner_->startSecondsSinceMidnight(); }
    DisplayFacts displayFacts() override { return inner_->displayFacts(); }
    Storage& storage() override { return inner_->storage(); }
    void present(const std::uint8_t* p, bool v, int x, int y) override { inner_->present(p, v, x, y); }
    void playSound(const SoundSegment&) override { ++sounds_; }

    void pumpEvents(int waitMillis) override {
        watch();
        // An idle wait is a screen waiting for input: the pointer must be
        // on show, every hide of its drawing undone.
        if (waitMillis > 0 && inGraphicsMode() && pointerCounter() != 0 && !typingIntoABox()) {
            ++hiddenWaits_;
            if (hiddenWaits_ == 1) {
                firstHiddenWait_ = hl::now();
                firstHiddenCounter_ = pointerCounter();
                hl::writeScreenPng(std::string(VP_BINARY_DIR) + "/soak-hidden-pointer.png");
            }
        }
        inner_->pumpEvents(waitMillis);
    }
    void sleepUntil(std::uint64_t micros) override {
        watch();
        inner_->sleepUntil(micros);
    }
    void waitFrame() override {
        watch();
        inner_->waitFrame();
    }

    // An answer box keeps the pointer hidden, one level deep, while it is
    // typed into; its lamp is lit then.
    static bool typingIntoABox() {
        if (pointerCounter() != -1) return false;
        for (int box = 0; box < 8; ++box)
            if (getPixel(box < 4 ? 30 : 370, 120 + 50 * (box % 4)) == 4) return true;
        return false;
    }

    // After a game has been counted the counters add up.
    void checkStatistics() const {
        if (!g_) return;
        const Statistics& a = g_->statistics[0];
        auto fail = [&](const char* what) {
            std::ostringstream m;
            m << what << " after " << generated_ << " events: games " << a.games << " won " << a.won << " lost "
              << a.lost << " draws " << a.draws << " right " << a.right << " wrong " << a.wrong;
            throw SoakFailure(m.str());
        };
        if (a.games != a.won + a.lost + a.draws) fail("player 1: games != won + lost + draws");
        if (a.right + a.wrong != 4 * a.games) fail("player 1: right + wrong != 4 games");
        if (g_->playerCount == 2) {
            const Statistics& b = g_->statistics[1];
            if (b.games != b.won + b.lost + b.draws) fail("player 2: games != won + lost + draws");
            if (b.right + b.wrong != 4 * b.games) fail("player 2: right + wrong != 4 games");
            if (a.games != b.games) fail("the players' games differ");
            if (a.won != b.lost || a.lost != b.won || a.draws != b.draws)
                fail("one player's win is not the other's loss");
        }
    }

    std::uint64_t generated() const { return generated_; }
    int games() const { return games_; }
    int hiddenWaits() const { return hiddenWaits_; }
    std::uint64_t firstHiddenWait() const { return firstHiddenWait_; }
    int firstHiddenCounter() const { return firstHiddenCounter_; }

private:
    void watch() {
        if (g_ && g_->statistics[0].games != lastGames_) {
            if (g_->statistics[0].games > lastGames_) ++games_;
            lastGames_ = g_->statistics[0].games;
            checkStatistics();
        }
        // The game must keep taking input: two virtual hours with events
        // waiting and none taken is a hang.
        const size_t left = hl::scriptLeft();
        if (left != lastLeft_) {
            lastLeft_ = left;
            lastTaken_ = hl::now();
        } else if (left > 0 && hl::now() - lastTaken_ > 7200ull * 1000000u) {
            throw SoakFailure("no input taken for two hours of game time");
        }
        if (left < 64 && generated_ < budget_) refill();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int gap() {
        const int r = pick(100);
        return r < 60 ? pick(60) : r < 95 ? 60 + pick(400) : 500 + pick(3000);
    }

    void refill() {
        for (int i = 0; i < 256 && generated_ < budget_; ++i, ++generated_) {
            const int r = pick(1000);
            if (r < 300) {  // a key
                const int k = pick(100);
                if (k < 40) hl::key(Text(1, static_cast<char>('0' + pick(10))), gap());
                else if (k < 60) hl::key("\r", gap());
                else if (k < 63) hl::key("\x1b", gap());
                else if (k < 72) hl::key("\b", gap());
                else if (k < 82) hl::key(Text(1, static_cast<char>((pick(2) ? 'a' : 'A') + pick(26))), gap());
                else if (k < 86) hl::key(" ", gap());
                else if (k < 94) {
                    static const int scans[] = {scan::kLeft, scan::kRight,  scan::kUp, scan::kDown,  scan::kHome,
                                                scan::kEnd,  scan::kDelete, scan::kF1, scan::kF1 + 9};
                    hl::extendedKey(scans[pick(9)], gap());
                } else {
                    hl::key(Text(1, static_cast<char>(1 + pick(255))), gap());
                }
            } else if (r < 750) {  // a press where something is
                const Point p = hotSpots()[static_cast<size_t>(pick(static_cast<int>(hotSpots().size())))];
                hl::click(p.x + pick(7) - 3, p.y + pick(5) - 2, pick(10) ? 1 : 2, gap());
            } else if (r < 753) {  // " BEENDEN ": the program ends now and then
                hl::click(98, 303, 1, gap());
            } else if (r < 850) {
                hl::click(pick(kScreenWidth + 40) - 20, pick(kScreenHeight + 40) - 20, pick(5) ? 1 : 2, gap());
            } else if (r < 930) {
                hl::move(pick(kScreenWidth), pick(kScreenHeight), gap());
            } else if (r < 970) {
                hl::buttons(pick(4), gap());  // presses and releases on their own, both buttons too
            } else {
                hl::waitScript(pick(4000));
            }
        }
    }

    Backend* inner_;
    GameState* g_ = nullptr;
    std::mt19937_64 rng_;
    std::uint64_t budget_;
    std::uint64_t generated_ = 0;
    std::uint64_t sounds_ = 0;
    std::int16_t lastGames_ = 0;
    int games_ = 0;
    int hiddenWaits_ = 0;
    std::uint64_t firstHiddenWait_ = 0;
    int firstHiddenCounter_ = 0;
    size_t lastLeft_ = 0;
    std::uint64_t lastTaken_ = 0;
};

TEST(HardeningSoak, RandomInputThroughTheWholeProgram) {
    const std::uint64_t seed = envNumber("VP_SOAK_SEED", 20261222);
    const std::uint64_t events = envNumber("VP_SOAK_EVENTS", 100000);
    SCOPED_TRACE("VP_SOAK_SEED=" + std::to_string(seed) + " VP_SOAK_EVENTS=" + std::to_string(events));

    ScratchDir dir;
    for (const char* name : {kSettingsFile, kPlayersFile, kFontFile}) dir.write(name, defaultDataFile(name));
    ASSERT_FALSE(dir.read(kFontFile).empty()) << "the build's data folder is missing";

    hl::Config config;
    config.idleLimitSeconds = 120;
    hl::start(config);
    mouseButtonLatch = 0;
    SoakMachine soak(currentBackend(), seed, events);
    installBackend(&soak);

    int runs = 0, leaves = 0;
    std::set<std::string> settingsSeen, playersSeen;
    bool exhausted = false;
    while (!exhausted) {
        GameState g;
        soak.attach(&g);
        ++runs;
        try {
            const int code = runProgram(g);
            ASSERT_EQ(code, 0) << "a file written by the game stopped it";
            EXPECT_FALSE(inGraphicsMode());
            ++leaves;
        } catch (const hl::ScriptExhausted&) {
            exhausted = true;  // the input is used up: the normal end
        } catch (const SoakFailure& e) {
            FAIL() << e.what();
        }
        ASSERT_NO_THROW(soak.checkStatistics());
        soak.attach(nullptr);
        // Whatever the players did, the files read back.
        GameState check;
        EXPECT_FALSE(loadSettings(check)) << "after run " << runs;
        EXPECT_FALSE(loadPlayerSetup(check)) << "after run " << runs;
        EXPECT_FALSE(loadFontFile(check));
        settingsSeen.insert(dir.read(kSettingsFile));
        playersSeen.insert(dir.read(kPlayersFile));
    }
    EXPECT_EQ(soak.hiddenWaits(), 0) << "screens waited for input with the pointer hidden, first at "
                                     << soak.firstHiddenWait() / 1e6 << " s with the counter at "
                                     << soak.firstHiddenCounter()
                                     << " (picture: soak-hidden-pointer.png in the build folder)";
    EXPECT_EQ(soak.generated(), events);
    std::printf(
        "soak: %llu events, %d program runs (%d left by the players), %d games counted, "
        "%zu different settings files and %zu different player files left by the runs\n",
        static_cast<unsigned long long>(soak.generated()), runs, leaves, soak.games(), settingsSeen.size(),
        playersSeen.size());
    EXPECT_GT(soak.games(), 0);
    hl::start();  // the next test finds a machine of its own
}

}  // namespace
}  // namespace vp::test
