// The HUD as a person sees it: the score fields, the level or timer field,
// the energy pips and the version text, read off the page.
#include "LoopFixture.h"
#include "game/Hud.h"
#include "game/Release.h"

namespace korvell::looptest {
namespace {

// Fixture for the HUD tests. A headless platform starts with a cleared page, and the game is a
// solo round under way on "trone" with both energies at 12. Each test changes a few fields, calls
// draw, and checks the pixels through reads and cellIs.
class Hud : public ::testing::Test {
protected:
    HeadlessPlatform platform{""};
    Game game{platform};

    void SetUp() override {
        platform.setScreenMode(7);
        platform.clearScreen();
        game.match.gameMode = Mode::solo;
        game.match.stage = Stage::trone;
        game.round.gameStatus = GameStatus::encours;
        game.A.energy = game.B.energy = 12;
        // The same tick and lastTimerTick pair that the RoundTimer fixture starts from.
        game.round.tick = 2;
        game.round.lastTimerTick = 1;
    }
    // The page is cleared only in SetUp, so each draw in a loop paints over what the previous case
    // left. A field has to overwrite all of its cells to pass the later cases.
    PageSnapshot draw() {
        drawHud(game);
        return platform.currentPage();
    }
    // The twelve pips of the stage picture, painted in colour 9.
    void paintPips() {
        platform.setTextColour(9);
        // Rows 1 and 2 hold six cells for A (columns 2 to 7) and six for B (columns 34 to 39).
        // That makes twelve each, matching an energy of 12, with B's cells offset by exactly 32
        // columns.
        for (int row : {1, 2}) {
            platform.printAt(row, 2, std::string(6, '\xdb'));
            platform.printAt(row, 34, std::string(6, '\xdb'));
        }
    }
};

// A's field is columns 13 to 17 of row 6, and B's starts at column 24. The last case shows that a
// score too wide for five digits is drawn as 00000 and stored back as 0 by the draw itself, which
// the after column checks.
TEST_F(Hud, ScoreFieldsFillFiveColumnsWithLeadingZeros) {
    struct Case {
        int score;
        const char* shows;
        int after;
    };
    const Case cases[] = {
        {0, "00000", 0},         {10, "00010", 10},       {40, "00040", 40},
        {90, "00090", 90},       {100, "00100", 100},     {990, "00990", 990},
        {1000, "01000", 1000},   {9990, "09990", 9990},   {10000, "10000", 10000},
        {99990, "99990", 99990}, {100240, "00000", 0},
    };
    for (const Case& c : cases) {
        game.match.scoreA = c.score;
        game.match.scoreB = c.score;
        const PageSnapshot page = draw();
        EXPECT_TRUE(reads(page, 6, 13, c.shows)) << "A " << c.score;
        // A negative check. "12345" matches none of the case values, so a reads that always said
        // yes would fail here.
        EXPECT_FALSE(reads(page, 6, 13, "12345")) << "the page is read, not taken on trust";
        EXPECT_TRUE(reads(page, 6, 24, c.shows)) << "B " << c.score;
        // Columns 12 and 18 stay background on both sides of A's field, so it is exactly five
        // columns wide.
        EXPECT_TRUE(cellIs(page, 6, 12, 0) && cellIs(page, 6, 18, 0)) << c.score;
        EXPECT_EQ(game.match.scoreA, c.after);
        EXPECT_EQ(game.match.scoreB, c.after);
    }
}

TEST_F(Hud, LevelFieldReadsTheGuardianAsTwoDigits) {
    // "0" plus the number only gives two digits for the single-digit guardians used here.
    for (int guardian : {0, 3, 7}) {
        game.match.opponentNumber = guardian;
        const PageSnapshot page = draw();
        EXPECT_TRUE(reads(page, 6, 20, "0" + std::to_string(guardian))) << guardian;
        EXPECT_TRUE(cellIs(page, 6, 19, 0) && cellIs(page, 6, 22, 0));
    }
}

TEST_F(Hud, TimerFieldReadsTwoDigitsInTwoPlayerGames) {
    // In a two-player game the same columns 20 and 21 show the round timer instead of the
    // guardian. For example, 9 is drawn as "09".
    game.match.gameMode = Mode::vs;
    struct Case {
        int timer;
        const char* shows;
    };
    for (const Case c : {Case{60, "60"}, Case{10, "10"}, Case{9, "09"}, Case{0, "00"}}) {
        game.round.roundTimer = c.timer;
        const PageSnapshot page = draw();
        EXPECT_TRUE(reads(page, 6, 20, c.shows)) << c.timer;
        EXPECT_TRUE(cellIs(page, 6, 19, 0) && cellIs(page, 6, 22, 0));
    }
}

TEST_F(Hud, EachEnergyPointLostErasesOnePip) {
    struct Cell {
        int row, column;
    };
    struct Case {
        int energy;
        Cell erasedA;
    };
    // One draw erases only the pip for energy plus one. Pip n sits at row 1 + (n-1)/6, column 2 +
    // (n-1)%6. Energy 11 gives pip 12 at (2,7), and energy 5 gives pip 6 at (1,7).
    const Case cases[] = {{11, {2, 7}}, {6, {2, 2}}, {5, {1, 7}}, {1, {1, 3}}};
    for (const Case& c : cases) {
        // Pips are repainted before every case, so each case sees only its own erasure.
        paintPips();
        game.A.energy = c.energy;
        game.B.energy = c.energy;
        const PageSnapshot page = draw();
        for (int row : {1, 2}) {
            for (int col = 2; col <= 7; ++col) {
                const bool erased = row == c.erasedA.row && col == c.erasedA.column;
                EXPECT_EQ(cellIs(page, row, col, 0), erased) << c.energy << " A " << row << "," << col;
                // B's pip area mirrors A's 32 columns to the right, and the same energy erases the
                // same relative cell.
                EXPECT_EQ(cellIs(page, row, col + 32, 0), erased) << c.energy << " B " << row << "," << col;
            }
        }
    }
}

TEST_F(Hud, FullEnergyErasesNothingAndNoEnergyErasesAllPips) {
    paintPips();
    // Unlike the single pip per draw above, energy 0 clears all twelve of A's cells in one draw. B
    // stays at the fixture's 12.
    game.A.energy = 0;
    const PageSnapshot page = draw();
    for (int row : {1, 2}) {
        for (int col = 2; col <= 7; ++col) {
            EXPECT_TRUE(cellIs(page, row, col, 0));
            EXPECT_TRUE(cellIs(page, row, col + 32, 9)) << "B at 12 keeps its pips";
        }
    }
}

TEST_F(Hud, OnForetFieldsAndPipsAreErasedInColourTwo) {
    game.match.stage = Stage::foret;
    paintPips();
    game.A.energy = 11;
    game.match.scoreA = 1000;
    const PageSnapshot page = draw();
    // On "foret" an erased pip becomes colour 2 instead of 0.
    EXPECT_TRUE(cellIs(page, 2, 7, 2));
    // The score is compared with text in colour 15 printed over a colour-2 background, not the
    // default background 0.
    EXPECT_TRUE(reads(page, 6, 13, "01000", 15, 2));
    EXPECT_TRUE(cellIs(page, 6, 19, 2));
}

TEST_F(Hud, SorcererRoundBlanksBothPipAreas) {
    paintPips();
    // With the sorcerer round on, both pip areas are blanked even though both energies are 12. The
    // level field still shows the guardian.
    game.match.sorcererState = SorcererState::oui;
    game.match.opponentNumber = 7;
    const PageSnapshot page = draw();
    for (int row : {1, 2}) {
        for (int col = 2; col <= 7; ++col) {
            EXPECT_TRUE(cellIs(page, row, col, 0) && cellIs(page, row, col + 32, 0)) << row << "," << col;
        }
    }
    EXPECT_TRUE(reads(page, 6, 20, "07"));
}

TEST_F(Hud, VersionTextWhileVIsHeld) {
    game.round.showVersion = Flag::oui;
    const PageSnapshot page = draw();
    EXPECT_TRUE(reads(page, 18, 16, "QZ VERSION"));
    // The second line, one row lower and three columns further right, is compared with releaseYear
    // rather than a literal.
    EXPECT_TRUE(reads(page, 19, 19, releaseYear));
}

}  // namespace
}  // namespace korvell::looptest
