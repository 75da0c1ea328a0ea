#include <gtest/gtest.h>

#include "state/files.h"
#include "tests/support.h"

namespace vp::test {
namespace {

TEST(Files, PlayersRoundTripByteForByte) {
    ScratchDir dir;
    GameState g;
    g.maxNumbers = {100, 50};
    g.playerCount = 2;
    g.playerNames = {"Anna", "Otto"};
    ASSERT_TRUE(savePlayerSetup(g));
    const std::string bytes = dir.read(kPlayersFile);
    EXPECT_EQ(bytes, " 100 \r\n 50 \r\n 2 \r\nAnna\r\nOtto\r\n");
    EXPECT_EQ(bytes.size(), 30u);
    GameState back;
    ASSERT_FALSE(loadPlayerSetup(back));
    EXPECT_EQ(back.maxNumbers, g.maxNumbers);
    EXPECT_EQ(back.playerCount, 2);
    EXPECT_EQ(back.playerNames, g.playerNames);
    // Nothing but the file itself is left: the temporary was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The default files, as tools/mkdata writes them from the game's one table
// of what a fresh installation starts with.
TEST(Files, DefaultFilesOfAFreshInstallation) {
    EXPECT_EQ(defaultDataFile(kSettingsFile), "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\n");
    EXPECT_EQ(defaultDataFile(kPlayersFile), " 20 \r\n 20 \r\n 2 \r\nAnna\r\nBen\r\n");
}

TEST(Files, ReadingRules) {
    struct Case {
        const char* file;
        int max1, max2, count;
        const char* name1;
        const char* name2;
    } cases[] = {
        {"100\r\n50\r\n1\r\nAnna\r\nOtto\r\n", 100, 50, 1, "Anna", "Otto"},    // digits alone
        {"\r\n  100 \r\n 50\n 2 \nAnna\nOtto\n", 100, 50, 2, "Anna", "Otto"},  // empty line before a number, LF only
        {" 7,8 \r\n-3 \r\n 2 \r\n  Tom\r\n\r\n", 7, 0, 2, "Tom",
         ""},  // a comma ends a value; an empty text; -3 brought to 0
        {" 99999999 \r\n -40000 \r\n 2 \r\nA\rB\r", 32767, 0, 2, "A", "B"},  // clamped, CR alone
        {" 12.5 \r\n abc \r\n 2 \r\nA\r\nB", 12, 0, 2, "A", "B"},            // no line end after the last value
        // Far past what any integer holds, and a fraction beyond 16 bits.
        {" 12222222222222222222222222 \r\n -99999999999999999999 \r\n 2.5e3 \r\nA\r\nB\r\n", 32767, 0, 2, "A", "B"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write(kPlayersFile, c.file);
        GameState g;
        ASSERT_FALSE(loadPlayerSetup(g)) << c.file;
        EXPECT_EQ(g.maxNumbers[0], c.max1) << c.file;
        EXPECT_EQ(g.maxNumbers[1], c.max2) << c.file;
        EXPECT_EQ(g.playerCount, c.count) << c.file;
        EXPECT_EQ(g.playerNames[0], c.name1) << c.file;
        EXPECT_EQ(g.playerNames[1], c.name2) << c.file;
    }
}

TEST(Files, SettingsRoundTripAndTenthLineIgnored) {
    ScratchDir dir;
    dir.write(kSettingsFile, "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\nextra\r\n");
    GameState g;
    ASSERT_FALSE(loadSettings(g));
    EXPECT_EQ(g.settings.operationsPlayer1, "+-:*");
    EXPECT_EQ(g.settings.lettering, "1");
    EXPECT_EQ(g.settings.background, "2");
    ASSERT_TRUE(saveSettings(g));
    EXPECT_EQ(dir.read(kSettingsFile), "+-:*\r\nall\r\nan\r\nan\r\nan\r\n+-\r\n2\r\nN\r\n1\r\n");
}

TEST(Files, MissingAndShortFilesStopWithTheirMessageAndWriteNothing) {
    ScratchDir dir;
    GameState g;
    auto e = loadSettings(g);
    ASSERT_TRUE(e);
    EXPECT_NE(e->message.find("Datei nicht gefunden"), std::string::npos);
    EXPECT_NE(e->message.find("PLOXTER.SET"), std::string::npos);
    ASSERT_TRUE(loadFontFile(g));
    ASSERT_TRUE(loadPlayerSetup(g));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    dir.write(kSettingsFile, "+\r\nall\r\n");
    e = loadSettings(g);
    ASSERT_TRUE(e);
    EXPECT_NE(e->message.find("Eingabe nach Dateiende"), std::string::npos);
    dir.write(kPlayersFile, " 1 \r\n 2 \r\n\r\n\r\n");  // empty lines are skipped before a number
    e = loadPlayerSetup(g);
    ASSERT_TRUE(e);
    EXPECT_NE(e->message.find("Eingabe nach Dateiende"), std::string::npos);
}

TEST(Files, FontHeaderNeverOverrunsTheBlock) {
    ScratchDir dir;
    std::string file("\xFD\x00\xA0\x00\x00\xFF\xFF", 7);  // claims 65535 bytes
    file += std::string(20000, '\x11');
    dir.write(kFontFile, file);
    GameState g;
    ASSERT_FALSE(loadFontFile(g));
    ASSERT_EQ(g.fontBlock.size(), static_cast<size_t>(kFontBlockWords));
    EXPECT_EQ(g.fontBlock.back(), 0x1111);
    // A short file fills what it has; the rest of the block stays 0.
    file.assign("\xFD\x00\xA0\x00\x00\x00\x32\x01\x02\x03", 10);
    dir.write(kFontFile, file);
    ASSERT_FALSE(loadFontFile(g));
    EXPECT_EQ(g.fontBlock[0], 0x0201);
    EXPECT_EQ(g.fontBlock[1], 0x0003);
    EXPECT_EQ(g.fontBlock[2], 0);
}

TEST(Files, FailedWriteLeavesWhatWasThere) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / kPlayersFile);  // cannot be replaced by a file
    dir.write(std::string(kPlayersFile) + "/inside", "old");
    GameState g;
    g.playerNames = {"A", "B"};
    EXPECT_FALSE(savePlayerSetup(g));
    EXPECT_EQ(dir.read(std::string(kPlayersFile) + "/inside"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

}  // namespace
}  // namespace vp::test
