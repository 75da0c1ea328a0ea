// Hand-edited players files are brought into range when read, as the
// dialogs would have them: what the count dialog shows, which dialogs
// follow, what the field shows and what the next save writes.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screens/dialogs/player_dialogs.h"
#include "screens/dialogs/player_setup.h"
#include "screens/game/calculation_field.h"
#include "screens/game/task_generator.h"
#include "state/files.h"
#include "tests/support.h"

namespace vp::test {
namespace {

namespace hl = platform::headless;

struct OddPlayers {
    const char* label;
    std::string file;
    int countShown;     // the choice drawn chosen in the count dialog
    const char* typed;  // keys through the dialogs: one Enter each, and what a refusal needs
    std::string saved;  // PLOXTER.MAX after the dialogs
};

TEST(HardeningRanges, OddPlayersFilesAreBroughtIntoRangeAsTheDialogsHaveThem) {
    // clang-format off
    const OddPlayers cases[] = {
        {"count 0", " 10 \r\n 20 \r\n 0 \r\nAnna\r\nOtto\r\n", 2, "\r\r\r\r\r",
         " 10 \r\n 20 \r\n 2 \r\nAnna\r\nOtto\r\n"},
        {"count 3", " 10 \r\n 20 \r\n 3 \r\nAnna\r\nOtto\r\n", 2, "\r\r\r\r\r",
         " 10 \r\n 20 \r\n 2 \r\nAnna\r\nOtto\r\n"},
        {"count -1", " 10 \r\n 20 \r\n-1 \r\nAnna\r\nOtto\r\n", 2, "\r\r\r\r\r",
         " 10 \r\n 20 \r\n 2 \r\nAnna\r\nOtto\r\n"},
        {"count 1", " 10 \r\n 20 \r\n 1 \r\nAnna\r\nOtto\r\n", 1, "\r\r\r",
         " 10 \r\n 20 \r\n 1 \r\nAnna\r\nOtto\r\n"},
        {"negative maxima", "-5 \r\n-32768 \r\n 2 \r\nAnna\r\nOtto\r\n", 2, "\r\r\r\r\r",
         " 0 \r\n 0 \r\n 2 \r\nAnna\r\nOtto\r\n"},
        // Above 10000 the maximum entry cuts it itself: 20000 to 2000.
        {"maximum 20000", " 20000 \r\n 50 \r\n 1 \r\nAnna\r\nOtto\r\n", 1, "\r\r\r",
         " 2000 \r\n 50 \r\n 1 \r\nAnna\r\nOtto\r\n"},
        {"long names", " 10 \r\n 20 \r\n 2 \r\nMaximilian\r\n" + std::string(200, 'z') + "\r\n", 2, "\r\r\r\r\r",
         " 10 \r\n 20 \r\n 2 \r\nMaximili\r\nzzzzzzzz\r\n"},
        {"nine letters", " 10 \r\n 20 \r\n 1 \r\nAnnabella\r\nOtto\r\n", 1, "\r\r\r",
         " 10 \r\n 20 \r\n 1 \r\nAnnabell\r\nOtto\r\n"},
        // An empty name stays empty: the name entry asks for one.
        {"empty name", " 10 \r\n 20 \r\n 1 \r\n\r\nOtto\r\n", 1, "\r\r" "A\r\r",
         " 10 \r\n 20 \r\n 1 \r\nA\r\nOtto\r\n"},
    };
    // clang-format on
    for (const OddPlayers& c : cases) {
        SCOPED_TRACE(c.label);
        hl::Config config;
        config.idleLimitSeconds = 0.5;
        freshMachine(config);
        ScratchDir dir;
        dir.write(kPlayersFile, c.file);
        GameState g = defaultState();
        ASSERT_FALSE(loadPlayerSetup(g));
        int shown = 0;
        hl::onWait([&] {
            if (shown == 0) shown = px(500, 183) == 14 ? 2 : px(120, 183) == 14 ? 1 : -1;
        });
        hl::typeText(c.typed);
        runPlayerSetup(g);
        hl::onWait({});
        EXPECT_EQ(shown, c.countShown);
        EXPECT_TRUE(hl::scriptEmpty()) << "fewer dialogs than " << c.typed;
        EXPECT_EQ(dir.read(kPlayersFile), c.saved);

        // The field for the count saved: one player's has the picture
        // where the second sheet would be, and no name runs past its
        // place.
        generateTaskSheets(g);
        EXPECT_THROW(runCalculationField(g), hl::ScriptExhausted);
        const int black = countColour(301, 109, 589, 280, 0);
        if (g.playerCount == 1) EXPECT_GT(black, 40000);
        else EXPECT_LT(black, 40000);
        EXPECT_EQ(countColour(230, 68, 380, 100, 12), 0) << "player 1's name ends before the middle";
        EXPECT_EQ(countColour(570, 68, 633, 100, 10), 0) << "player 2's name ends inside the field";
    }
}

}  // namespace
}  // namespace vp::test
