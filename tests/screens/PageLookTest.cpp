// What the pages put on the screen: the menu's picture, band and row block,
// rows replaced in place by the other menu pages, the information pages'
// colours and their screen set-up.

#include <set>

#include "page/Text.h"
#include "screens/PageFixture.h"
#include "screens/PageText.h"

namespace korvell {
namespace {

// The palette indices of the 8x8 text cell (row, column), both from 1.
std::set<int> cellColours(const PageSnapshot& page, int row, int column) {
    std::set<int> colours;
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (column - 1) * 8; x < column * 8; ++x) colours.insert(page.at(x, y));
    }
    return colours;
}

bool inMenuBlock(int x, int y) {
    const int col = x / 8 + 1, row = y / 8 + 1;
    return row >= menuFirstRow && row < menuFirstRow + 9 && col >= menuColumn && col < menuColumn + menuRowWidth;
}

TEST(MenuRows, AreTheLabelAfterItsSpacesPaddedToTwentySixCharacters) {
    EXPECT_EQ(menuRowText({"7- EXIT", 8}), "        7- EXIT           ");
    EXPECT_EQ(menuRowText(blank), std::string(26, ' '));
    for (const MenuBlock* block : {&mainMenuBlock, &stageSelectBlock, &soundOptionsBlock, &displayOptionsBlock}) {
        for (const MenuRow& r : *block) EXPECT_LE(r.indent + static_cast<int>(r.label.size()), menuRowWidth);
    }
}

TEST_F(PageTest, MenuShowsTheTitleWithABlackBandAndWhiteRowsOnBlack) {
    runEntry(game, Entry::MainMenu);
    EXPECT_EQ(platform.presentCount(), 0) << "the set-up presents nothing yet";
    runPage(Entry::MainMenuLoop, {letter('z')});
    const PageSnapshot& page = platform.presented();
    ASSERT_EQ(platform.screenMode(), 13);

    for (int row : {11, 12}) {
        for (int col = 9; col <= 32; ++col) EXPECT_EQ(cellColours(page, row, col), std::set<int>{0});
    }
    // Row 14: eight spaces, then "1- 1 player"; row 16 blank; row 22 "7- EXIT".
    EXPECT_EQ(cellColours(page, 14, 8), std::set<int>{0});
    EXPECT_EQ(cellColours(page, 14, 16), (std::set<int>{0, white}));
    for (int col = 8; col < 34; ++col) EXPECT_EQ(cellColours(page, 16, col), std::set<int>{0});
    EXPECT_EQ(cellColours(page, 22, 22), (std::set<int>{0, white}));  // the T of EXIT
    EXPECT_EQ(cellColours(page, 22, 23), std::set<int>{0});
}

TEST_F(PageTest, OtherKeysPrintTheMenuRowsAgainWithoutRedrawingThePicture) {
    runEntry(game, Entry::MainMenu);
    platform.takeCalls();
    runPage(Entry::MainMenuLoop, {letter('z')});
    runPage(Entry::MainMenuLoop, {letter('z')});
    EXPECT_EQ(platform.presentCount(), 2);
    EXPECT_TRUE(platform.takeCalls().empty()) << "no new screen set-up";
}

TEST_F(PageTest, OptionAndStageRowsReplaceTheMenuRowsOverTheSamePicture) {
    runEntry(game, Entry::MainMenu);
    runPage(Entry::MainMenuLoop, {letter('z')});
    const PageSnapshot menu = platform.presented();

    for (Entry page : {Entry::StageSelect, Entry::SoundOptions, Entry::DisplayOptions}) {
        runPage(page, {letter('z')});
        const PageSnapshot& shown = platform.presented();
        int differentOutside = 0, differentInside = 0;
        for (int y = 0; y < screenHeight; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                if (shown.at(x, y) == menu.at(x, y)) continue;
                ++(inMenuBlock(x, y) ? differentInside : differentOutside);
            }
        }
        EXPECT_EQ(differentOutside, 0);
        EXPECT_GT(differentInside, 0);
        // Row 14 is blank on every one of these pages: "1- 1 player" is gone.
        for (int col = 8; col < 34; ++col) EXPECT_EQ(cellColours(shown, 14, col), std::set<int>{0});
    }
}

TEST_F(PageTest, ControlsKeyChartShowsTheGamepadRowsInRedAndTheArrows) {
    runPage(Entry::ControlsKeysPage, {enterKey});
    const PageSnapshot& page = platform.presented();
    // " or GAMEPAD 1" at row 18, column 1: the 'G' is column 5.
    EXPECT_EQ(cellColours(page, 18, 5), (std::set<int>{0, red}));
    EXPECT_EQ(cellColours(page, 18, 29), (std::set<int>{0, red}));
    EXPECT_EQ(cellColours(page, 17, 5), (std::set<int>{0, white}));
    // Player B's arrows end their rows at column 40, as the font draws them.
    HeadlessPlatform arrows{""};
    for (int code : {24, 25, 27, 26}) arrows.printAt(code - 23, 1, charFromCode(code));  // rows 1 to 4
    const PageSnapshot drawn = arrows.currentPage();
    const std::pair<int, int> arrowRows[] = {{12, 24}, {13, 25}, {14, 27}, {15, 26}};  // row, code
    for (auto [row, code] : arrowRows) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(page.at(39 * 8 + x, (row - 1) * 8 + y), drawn.at(x, (code - 24) * 8 + y)) << row;
            }
        }
    }
}

TEST_F(PageTest, OnlyControlsPageOneAndTheCreditsSetTheScreenMode) {
    runEntry(game, Entry::MainMenu);
    platform.takeCalls();
    const std::vector<std::string> setsMode{"setScreenMode 13"};
    const std::vector<std::string> none{};

    runPage(Entry::ControlsKeysPage, {spaceKey});
    EXPECT_EQ(platform.takeCalls(), setsMode);
    runPage(Entry::CreditsScreen, {spaceKey});
    EXPECT_EQ(platform.takeCalls().front(), setsMode.front());
    for (Entry page : {Entry::MovingControlsPage, Entry::FightingControlsPage, Entry::StoryScreen}) {
        runPage(page, {spaceKey});
        EXPECT_EQ(platform.takeCalls(), none);
        EXPECT_EQ(platform.screenMode(), 13);
    }
}

TEST_F(PageTest, InformationPagesClearThePageTheyFind) {
    for (Entry page : {Entry::StoryScreen, Entry::MovingControlsPage, Entry::FightingControlsPage}) {
        runEntry(game, Entry::MainMenu);
        platform.printAt(1, 1, "X");  // something of the page before
        runPage(page, {letter('z')});
        // Nothing of these pages stands in the top-left cell: the page was cleared.
        EXPECT_EQ(cellColours(platform.presented(), 1, 1), std::set<int>{0}) << static_cast<int>(page);
    }
}

}  // namespace
}  // namespace korvell
