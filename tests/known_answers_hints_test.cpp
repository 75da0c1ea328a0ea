// The hint boxes as the entry fields raise them: which limit raises which
// hint, and the box as it stands on the screen for its second: light blue
// 30-480 x 100-123 with a raised rim and a sunken one two pixels inside,
// the text white in the 8x14 font from (40, 105) on a 10-pixel step, one
// tick of 400 Hz, and afterwards the screen as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/dialogs/player_dialogs.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "tests/support.h"

namespace vp::test {
namespace {

using namespace platform;
namespace hl = platform::headless;

using Screen = std::vector<std::uint8_t>;

Screen screen() { return {framebuffer(), framebuffer() + kScreenWidth * kScreenHeight}; }
int at(const Screen& s, int x, int y) { return s[static_cast<size_t>(y * kScreenWidth + x)]; }

// What the screen showed around the one hint of a run.
struct Watch {
    Screen before, during, lastDuring, after;
    std::uint64_t shownAt = 0;
    int pointer = 0;
    int tones = 0;

    const SoundSegment* tone() const {
        for (const SoundSegment& s : hl::sounds())
            if (s.tone && s.frequency == 400) return &s;
        return nullptr;
    }
    void look() {
        const SoundSegment* t = tone();
        if (!t) {
            before = screen();
            return;
        }
        if (during.empty()) {
            during = screen();
            shownAt = t->startMicros;
            pointer = pointerCounter();
        }
        if (hl::now() < shownAt + 1000000) lastDuring = screen();
        else if (after.empty()) after = screen();
    }
};

// The box's own pixels, painted in the order of its drawing: the fill, the
// raised rim (left and top white, then bottom and right dark grey), the
// sunken rim two pixels inside (the colours swapped), then the glyphs of the
// font's bit patterns.
std::vector<int> expectedBox(const std::string& text) {
    std::vector<int> box(451 * 24, 9);
    auto set = [&](int x, int y, int c) { box[static_cast<size_t>((y - 100) * 451 + (x - 30))] = c; };
    for (int y = 100; y <= 123; ++y) set(30, y, 15);
    for (int x = 30; x <= 480; ++x) set(x, 100, 15);
    for (int x = 30; x <= 480; ++x) set(x, 123, 8);
    for (int y = 100; y <= 123; ++y) set(480, y, 8);
    for (int y = 102; y <= 121; ++y) set(32, y, 8);
    for (int x = 32; x <= 478; ++x) set(x, 102, 8);
    for (int x = 32; x <= 478; ++x) set(x, 121, 15);
    for (int y = 102; y <= 121; ++y) set(478, y, 15);
    for (size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = adapterFont8x14() + 14 * static_cast<unsigned char>(text[i]);
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r] & (0x80 >> c)) set(40 + 10 * static_cast<int>(i) + c, 105 + r, 15);
    }
    return box;
}

class KnownHints : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Config c;
        c.idleLimitSeconds = 0.5;
        freshMachine(c);
        fillBox(0, 0, 639, 349, 1);
        for (int x = 0; x < 640; x += 40) fillBox(x, 0, x + 19, 349, 6);
        g = defaultState();
        setRandomState(99);
        generateTaskSheets(g);
    }
    GameState g;
};

TEST_F(KnownHints, EachLimitRaisesItsHintAsTheBoxShowsIt) {
    struct Case {
        const char* what;
        std::function<void(GameState&)> run;
        bool inTheField;
        const char* keys;
        const char* text;
    };
    const auto field = [](GameState& s) {
        try {
            runCalculationField(s);
        } catch (const hl::ScriptExhausted&) {
        }
    };
    const auto name = [](GameState& s) { runNameEntry(s, 85, 135, 440, 70, 7, s.playerNames[0], 1); };
    const auto number = [](GameState& s) { runMaxNumberEntry(s, 55, 105, 440, 70, 7, s.maxNumbers[0], 1); };
    const Case cases[] = {
        {"a sixth digit of an answer", field, true, "123456", " 5 Stellen sind das Maximum deiner Eingabe "},
        {"an answer above 15000", field, true, "15001", "Rechenbereich bis 10000 - Eingabe bis 15000"},
        {"a ninth letter of a name", name, false, "\b\b\b\bAbcdefghi", " 8 Stellen sind das Maximum deiner Eingabe "},
        {"a sixth digit of a maximum number", number, false, "\b\b\b100000",
         " 5 Stellen sind das Maximum deiner Eingabe "},
        {"a maximum number above 10000", number, false, "\b\b\b10001", "Rechenbereich bis 10000 - Eingabe bis 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Watch w;
        hl::onWait([&] { w.look(); });
        if (c.inTheField) hl::click(30, 120);  // the first answer box, which the hint covers in part
        hl::typeText(c.keys);
        hl::waitScript(1200);  // a key would end the hint's second early
        hl::key(c.inTheField ? "\x1b" : "\r");
        c.run(g);
        hl::onWait({});

        const SoundSegment* tone = w.tone();
        ASSERT_TRUE(tone) << "no hint";
        int tones = 0;
        for (const SoundSegment& s : hl::sounds()) tones += s.tone && s.frequency == 400;
        EXPECT_EQ(tones, 1);
        EXPECT_EQ(tone->durationMicros, 54945u) << "one tick of 1/18.2 s";
        ASSERT_FALSE(w.during.empty());
        ASSERT_FALSE(w.after.empty()) << "the box stayed up less than a second";
        EXPECT_LT(w.pointer, 0) << "the pointer is hidden while the box is up";
        EXPECT_TRUE(w.lastDuring == w.during) << "the box changed during its second";

        const std::vector<int> box = expectedBox(c.text);
        int wrong = 0, outside = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                if (x >= 30 && x <= 480 && y >= 100 && y <= 123) {
                    const int want = box[static_cast<size_t>((y - 100) * 451 + (x - 30))];
                    if (at(w.during, x, y) != want && wrong++ < 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") is " << at(w.during, x, y) << ", not " << want;
                } else {
                    outside += at(w.during, x, y) != at(w.before, x, y);
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0) << "pixels outside the box changed";
        EXPECT_TRUE(w.after == w.before) << "the screen was not put back as it was";
    }
}

}  // namespace
}  // namespace vp::test
