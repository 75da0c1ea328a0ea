/*
 * Backs the tests with real files, the headless machine's scripted keys and recorded sounds, and
 * its framebuffer. The folder helpers work through a ScratchDir, while the screen and sound
 * helpers read state shared by the whole process, so a test has to reset the machine and run the
 * drawing or playing code before it calls them. Expected and recorded pitches pass through the
 * same filter and can be compared directly as lists.
 */
#include "tests/support.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/backend.h"
#include "platform/core/music.h"
#include "platform/headless/png.h"
#include "state/files.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp::test {

// The old directory is noted before the change so the destructor can return to it. mkdtemp fills
// in the X's in place, hence the writable buffer. If it fails, the unfilled name is kept and
// changing to that folder throws.
ScratchDir::ScratchDir() {
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vp-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    dir_ = made ? made : tmpl;
    std::filesystem::current_path(dir_);
}

// Leaves the folder before deleting it. The owner's rights are restored first, so a test that made
// the folder read-only still gets it removed, and the error codes keep these two steps from
// throwing.
ScratchDir::~ScratchDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once. Binary mode leaves CR and LF as given.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

// A missing file reads as "", just like an empty one.
std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string defaultDataFile(const char* name) {
    std::ifstream in(std::string(VP_BINARY_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The explicit length 7 keeps the zeros inside the header. Its last two bytes are the size, low
// byte first: 0x3200 = 12800.
std::string blankFontFile() { return std::string("\xFD\0\xA0\0\0\0\x32", 7) + std::string(12800, '\0'); }

void writeGameFiles(const ScratchDir& dir, const GameState& g, bool withSettings) {
    if (withSettings) dir.write(kSettingsFile, encodeSettings(g.settings));
    dir.write(kPlayersFile, encodePlayerSetup(g));
    dir.write(kFontFile, blankFontFile());
}

void scriptPastTheDialogs(int players) {
    // For two players this queues the space and 1 + 2 * 2 = 5 Enters.
    platform::headless::key(" ");
    for (int i = 0; i < 1 + 2 * players; ++i) platform::headless::key("\r");
}

std::string textScreenRow(int row) {
    std::string line;
    for (int c = 1; c <= platform::kTextColumns; ++c) line += static_cast<char>(platform::textCellChar(row, c));
    return line;
}

::testing::AssertionResult matchesGolden(const std::string& name) {
    const std::string golden = std::string(VP_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const char* update = std::getenv("VP_UPDATE_GOLDEN");
    // Any value other than exactly "1" still compares.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::string(VP_SOURCE_DIR) + "/tests/golden");
        if (!platform::headless::writeScreenPng(golden))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess();
    }
    std::vector<std::uint8_t> want;
    int w = 0, h = 0;
    if (!platform::readPng(golden, want, w, h))
        return ::testing::AssertionFailure() << "no golden image " << golden << " (run with VP_UPDATE_GOLDEN=1)";
    const std::uint8_t* have = platform::framebuffer();
    int differ = 0, firstX = -1, firstY = -1;
    // The size test in the loop condition keeps a golden image of another size from being compared
    // at all; it is then reported as -1 differing pixels.
    for (int i = 0; i < w * h && w == platform::kScreenWidth && h == platform::kScreenHeight; ++i)
        if (want[i] != have[i]) {
            // True only at the first difference. With a width of 640, index 1283 gives (3, 2).
            if (!differ++) {
                firstX = i % w;
                firstY = i / w;
            }
        }
    if (w != platform::kScreenWidth || h != platform::kScreenHeight) differ = -1;
    if (differ == 0) return ::testing::AssertionSuccess();
    const std::string actual = std::string(VP_BINARY_DIR) + "/" + name + ".actual.png";
    platform::headless::writeScreenPng(actual);
    return ::testing::AssertionFailure() << differ << " pixels differ from " << golden << ", first at (" << firstX
                                         << ", " << firstY << "); actual picture: " << actual;
}

std::vector<double> pitchesOf(const Text& music) {
    platform::MusicSettings s;
    std::vector<double> out;
    for (const platform::ParsedNote& n : platform::parseMusic(music, s))
        if (n.frequency > 0) out.push_back(n.frequency);
    return out;
}

std::vector<double> recordedPitches(size_t from) {
    std::vector<double> out;
    const auto& sounds = platform::headless::sounds();
    for (size_t i = from; i < sounds.size(); ++i)
        if (sounds[i].frequency > 0 && !sounds[i].tone) out.push_back(sounds[i].frequency);
    return out;
}

void answerSheet(GameState& g, int player, int right) {
    for (int i = 0; i < 4; ++i) {
        Task& t = g.sheets[player][i];
        t.firstOperand = 12;
        t.secondOperand = 7;
        t.result = 19;
        t.displayText = "12+7";
        // With `right` 2 the answers are 19, 19, 22, 23; a wrong one is at least 20 and so never
        // matches the result.
        t.answer = static_cast<std::int16_t>(i < right ? 19 : 20 + i);
    }
}

int countColour(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += platform::getPixel(x, y) == colour;
    return n;
}

std::string appendNow(const char* name, std::string_view bytes) {
    Text why;
    return platform::posixStorage().append(name, bytes, {}, platform::kWaitForever, why) ==
                   platform::Storage::Appended::Done
               ? std::string()
               : why;
}

}  // namespace vp::test
