// A key that a screen reacts to is drawn without an idle wait in between:
// the idle wait of an input call is for a screen that has nothing to do,
// and one that has just taken a key has something to do.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/backend.h"
#include "screens/dialogs/player_dialogs.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

// Passes everything to the headless machine and notes the virtual time at
// which the scripted key was taken and at which the screen first changed
// after it.
class Probe final : public Backend {
public:
    explicit Probe(Backend* inner) : inner_(inner) {}

    std::uint64_t nowMicros() override { return inner_->nowMicros(); }
    double startSecondsSinceMidnight() override { return inner_->startSecondsSinceMidnight(); }
    Storage& storage() override { return inner_->storage(); }
    void present(const std::uint8_t* p, bool v, int x, int y) override { inner_->present(p, v, x, y); }
    void playSound(const SoundSegment& s) override { inner_->playSound(s); }
    void pumpEvents(int waitMillis) override {
        look();
        inner_->pumpEvents(waitMillis);
        look();
    }
    void sleepUntil(std::uint64_t micros) override {
        look();
        inner_->sleepUntil(micros);
        look();
    }
    void waitFrame() override {
        look();
        inner_->waitFrame();
    }

    std::int64_t takenAt = -1, changedAt = -1;

private:
    void look() {
        if (takenAt < 0) {
            std::memcpy(shown_, framebuffer(), sizeof shown_);  // the picture before the key
            if (hl::scriptEmpty()) takenAt = static_cast<std::int64_t>(hl::now());
            return;
        }
        if (changedAt < 0 && std::memcmp(shown_, framebuffer(), sizeof shown_) != 0)
            changedAt = static_cast<std::int64_t>(hl::now());
    }
    Backend* inner_;
    std::uint8_t shown_[kScreenWidth * kScreenHeight] = {};
};

// An input call after the one that took the key must not wait for its own
// kind of input before the screen gets to draw.
TEST(HardeningLatency, AKeyIsDrawnWithoutAnIdleWaitInBetween) {
    hl::Config c;
    c.idleLimitSeconds = 1;
    freshMachine(c);
    GameState g = defaultState();
    hl::key("1", 200);  // the count dialog marks one player
    auto probe = std::make_unique<Probe>(currentBackend());
    // Installing resets the machine: set it up again under the probe.
    installBackend(probe.get());
    setGraphicsMode();
    mouseReset();
    mouseShow();
    EXPECT_THROW(runPlayerCountDialog(g, 100, 150, 440, 70, 7), hl::ScriptExhausted);
    hl::start();
    ASSERT_GE(probe->takenAt, 0);
    ASSERT_GE(probe->changedAt, 0) << "the key changed nothing";
    EXPECT_EQ(g.playerCount, 1);
    EXPECT_LT(probe->changedAt - probe->takenAt, 1000) << "virtual microseconds from the key to the picture";
}

}  // namespace
}  // namespace vp::test
