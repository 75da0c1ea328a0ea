// The backend conformance cases (tests/conformance/cases.txt) on the
// headless machine, this test playing the driver: it scripts each case's
// input by the case's own names and checks the pictures presented and the
// sounds recorded.  The desktop window and the page run the same cases
// (e2e.conformance, web.conformance).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/conformance/conformance.h"
#include "tests/support.h"

namespace vp::test {
namespace {

namespace hl = platform::headless;
namespace cf = vp::conformance;

std::vector<cf::Case> tableOfCases() {
    std::ifstream in(VP_SOURCE_DIR "/tests/conformance/cases.txt");
    std::stringstream text;
    text << in.rdbuf();
    return cf::parseCases(text.str());
}

// Scripts what the driver of a case gives.
void script(const cf::Case& c) {
    if (c.kind == "picture") {
        hl::key(" ");
    } else if (c.kind == "subtitle") {
        // After the sound case's second, which a key would cut short.
        hl::key(" ", 1500);
        hl::key(" ");
    } else if (c.kind == "key") {
        hl::pressKey(c.words.at(0));
    } else if (c.kind == "numpad") {
        hl::pressNumberBlock(c.words.at(0), c.words.at(1) == "on");
    } else if (c.kind == "click") {
        hl::click(std::stoi(c.words.at(0)), std::stoi(c.words.at(1)), c.words.at(2) == "right" ? 2 : 1);
    }
}

TEST(BackendConformance, TheHeadlessMachineDoesWhatEveryBackendMust) {
    hl::Config config;
    config.idleLimitSeconds = 60;
    hl::start(config);
    ScratchDir dir;
    const std::vector<cf::Case> cases = tableOfCases();
    ASSERT_GT(cases.size(), 20u);
    for (const cf::Case& c : cases) script(c);

    std::vector<std::string> lines;
    // A picture case's picture must be presented whole while the program
    // waits for the driver: a present that comes after the last wait at
    // which the picture was not yet all drawn.
    int pictureColour = -1;
    size_t presentsBefore = 0;
    std::vector<int> picturesSeen;
    hl::onWait([&] {
        if (pictureColour < 0) return;
        bool whole = true;
        for (int y = 0; y < platform::kScreenHeight && whole; ++y)
            for (int x = 0; x < platform::kScreenWidth && whole; ++x)
                whole = platform::getPixel(x, y) == cf::expectedPixel(pictureColour, x, y);
        if (!whole) {
            presentsBefore = hl::presents().size();
        } else if (hl::presents().size() > presentsBefore) {
            EXPECT_FALSE(hl::presents().back().pointer) << "the hidden pointer shown";
            picturesSeen.push_back(pictureColour);
            pictureColour = -1;
        }
    });
    const int failed = cf::run(cases, [&](const std::string& line) {
        lines.push_back(line);
        if (line.rfind("ready picture ", 0) == 0) {
            pictureColour = std::stoi(line.substr(14));
            presentsBefore = hl::presents().size();
        }
    });
    hl::onWait({});

    EXPECT_EQ(failed, 0);
    for (const std::string& line : lines)
        EXPECT_TRUE(line.rfind("ready ", 0) == 0 || line.rfind("ok ", 0) == 0 || line == "done 0 failed") << line;
    std::vector<int> pictures;
    for (const cf::Case& c : cases)
        if (c.kind == "picture") pictures.push_back(std::stoi(c.words.at(0)));
    EXPECT_EQ(picturesSeen, pictures);
    bool toneHeard = false;
    for (const platform::SoundSegment& s : hl::sounds())
        toneHeard = toneHeard || (s.tone && s.frequency == 440 && s.durationMicros == 500000);
    EXPECT_TRUE(toneHeard) << "the sound case's 440 Hz for half a second";
    std::vector<std::string> said;
    for (const hl::Said& s : hl::said()) said.push_back(s.text);
    EXPECT_EQ(said, std::vector<std::string>{"Grüß dich, Anna, 7 mal 8 gleich wie viel?"}) << "the say case's text";
    std::vector<std::string> subtitles;
    for (const cf::Case& c : cases)
        if (c.kind == "subtitle") subtitles.insert(subtitles.end(), {c.words.at(0), ""});
    EXPECT_EQ(hl::subtitles(), subtitles);
    EXPECT_TRUE(hl::scriptEmpty()) << "every input the cases wait for was taken";
}

}  // namespace
}  // namespace vp::test
