// Shared by the tests: a fresh headless machine per test, a scratch folder
// as the current directory, and golden images of the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "state/game_state.h"
#include "tests/fixture.h"

namespace vp::test {

// The starting points every test shares with the benchmarks and fuzz
// targets (tests/fixture.h).
using fixture::defaultState;
using fixture::freshMachine;

// Makes a scratch folder the current directory for the test's life.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return dir_; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path old_;
};

// A file of a fresh installation, as the build wrote it (build/data/).
std::string defaultDataFile(const char* name);
// A font file whose block is there but blank: its header, claiming 12800
// bytes, and as many zeros.
std::string blankFontFile();
// The game's three files for `g`: its settings (unless left out), its
// players, and a blank font.
void writeGameFiles(const ScratchDir& dir, const GameState& g, bool withSettings = true);

// The title, then Enter in each dialog: count, names, maximum numbers.
// Ends at 40 ms per dialog.
void scriptPastTheDialogs(int players);

// One row of the text screen, all 80 characters.
std::string textScreenRow(int row);

// Compares the screen with tests/golden/<name>.png.  With the environment
// variable VP_UPDATE_GOLDEN=1 it writes the file instead.  On a mismatch
// the actual picture is written beside the build as <name>.actual.png.
::testing::AssertionResult matchesGolden(const std::string& name);

// Colour of a pixel, for short assertions.
inline int px(int x, int y) { return platform::getPixel(x, y); }

// The pitches a music string plays, from the music player's own reading
// of it (carried-over settings start afresh).
std::vector<double> pitchesOf(const Text& music);
// The pitches of the music recorded so far (tones left out), from the
// `from`-th recorded segment on.
std::vector<double> recordedPitches(size_t from = 0);

// Fills a player's sheet with the task 12 + 7 = 19 four times; `right` of
// the four answers are right, the others 20 and up.
void answerSheet(GameState& g, int player, int right);

// Number of pixels of `colour` in the rectangle, both corners included.
int countColour(int x1, int y1, int x2, int y2, int colour);

// An append of the POSIX storage, the one the game's appends make, waiting
// for the lock as long as it takes, with no header: "" or the reason.
std::string appendNow(const char* name, std::string_view bytes);

}  // namespace vp::test
