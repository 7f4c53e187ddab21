// What each frame draws first and last: the back layer, the tree layers, the
// fireball and the end-of-game texts; and the drawing order of a whole scene.
#include "LoopFixture.h"
#include "game/StageLayers.h"

namespace korvell::looptest {
namespace {

// Each test starts from a solo game, and foreground() clears the platform's log before one
// drawForeground pass, so the calls it returns come from that pass alone.
class StageLayers : public LoopFixture {
protected:
    void SetUp() override { startSolo(); }
    std::vector<std::string> foreground() {
        // Without this clear the log would keep earlier cases' calls, and the tree counts below,
        // which expect exactly one draw each, would see two.
        platform.log.clear();
        drawForeground(game);
        return platform.calls("draw");
    }
};

TEST_F(StageLayers, EveryFrameStartsWithTheBackLayerAndEndsWithTheForeground) {
    platform.log.clear();
    pass();
    const auto calls = platform.calls("draw");
    ASSERT_GE(calls.size(), 5u);
    ASSERT_GE(calls.size(), 7u);
    // The back layer and both tree layers come first, then A's and B's sprites, then both trees
    // are drawn again over the fighters.
    EXPECT_EQ(calls[0], "drawImage KORVELL/stage/troneFOND.gif (own palette) 48,96");
    EXPECT_EQ(calls[1], "drawImage KORVELL/stage/troneARBREG.gif (own palette) 0,96");
    EXPECT_EQ(calls[2], "drawImage KORVELL/stage/troneARBRED.gif (own palette) 272,96");
    EXPECT_TRUE(calls[3].find("spritesA") != std::string::npos) << calls[3];
    EXPECT_TRUE(calls[4].find("spritesB") != std::string::npos) << calls[4];
    EXPECT_EQ(calls[5], "drawImage KORVELL/stage/troneARBREG.gif (own palette) 0,96");
    EXPECT_EQ(calls[6], "drawImage KORVELL/stage/troneARBRED.gif (own palette) 272,96");
}

// The pages of a real round, pictures drawn.
class DrawnRound : public ::testing::Test {
protected:
    // Unlike the StageLayers fixture, which checks logged calls, this one loads the real assets,
    // so the page holds real pixels to compare.
    HeadlessPlatform platform{KORVELL_ASSET_ROOT};
    Game game{platform};

    void startVersus(Stage stage) {
        newVersusGame(game);
        chooseVersusStage(game, stage);
        runEntry(game, Entry::RoundSetup);
    }
    void pass() {
        // Runs one frame: each entry returns the next, and the chain ends once runEntry returns an
        // entry not after FramePass.
        Entry e = Entry::FramePass;
        do e = runEntry(game, e);
        while (e > Entry::FramePass);
    }
    // The page's pixels in x from..to, from the strip's top down.
    std::vector<std::uint8_t> strip(int from, int to) const {
        const PageSnapshot page = platform.currentPage();
        std::vector<std::uint8_t> out;
        // Rows start at y 96, where the stage pictures are drawn, and columns include both ends,
        // so strip(40, 47) gives 8 pixels a row.
        for (int y = 96; y < screenHeight; ++y) {
            for (int x = from; x <= to; ++x) out.push_back(page.at(x, y));
        }
        return out;
    }
};

// A fighter knocked out by the left edge and dragged off by the gnome leaves
// nothing of itself beside the left pillar: the strip shows what it shows
// with nobody near the edge.
TEST_F(DrawnRound, NothingStaysBesideTheEdgeOnceTheGnomeHasDraggedTheBodyAway) {
    for (Stage stage : {Stage::trone, Stage::arene, Stage::plaine, Stage::foret}) {
        startVersus(stage);
        game.A.posX = 15;
        game.B.posX = 25;
        game.gnome.gnomeX = 150;
        pass();
        const auto empty = strip(40, 47);
        const auto emptyRight = strip(272, 279);

        // A second fresh round of the same stage, so the comparison with the reference strips
        // differs only by the drag.
        startVersus(stage);
        pass();
        // A dead at 6 and B a KO winner, both busy, set up the gnome's drag; the loop stops once A
        // reaches 12, or after 3000 passes at most.
        game.A.posX = 6;
        game.B.posX = 16;
        game.A.state = State::mort;
        game.A.busy = Flag::oui;
        game.B.state = State::vainqueurKO;
        game.B.busy = Flag::oui;
        bool seenThere = false;  // once past the trees the body shows in the strip
        for (int i = 0; i < 3000 && game.A.posX < 12; ++i) {
            pass();
            // Noting any change proves the body did reach the strip, so the final equality cannot
            // pass merely because the body was never drawn there.
            seenThere = seenThere || strip(40, 47) != empty;
        }
        ASSERT_EQ(game.A.posX, 12) << text(stage);
        EXPECT_TRUE(seenThere) << text(stage);
        EXPECT_TRUE(strip(40, 47) == empty) << text(stage) << ": stale pixels after the drag";
        EXPECT_TRUE(strip(272, 279) == emptyRight) << text(stage);
    }
}

TEST_F(StageLayers, TreesShowWhileSomethingStandsNearTheirEdge) {
    struct Case {
        int posXA, posXB, gnomeX, headX;
        bool left, right;
    };
    // Each case sits on one side of a threshold: fighters at 6 or 31 show a tree layer while 10 or
    // 25 do not, the gnome at 257 shows the right one and 256 does not, and the head at 264 shows
    // it while 263 does not.
    const Case cases[] = {
        {10, 25, 23, 4, true, false},    // the gnome waits at x 23 all round
        {10, 25, 40, 4, false, false},   {6, 25, 40, 4, true, false},
        {10, 6, 40, 4, true, false},     {10, 31, 40, 4, false, true},
        {31, 25, 40, 4, false, true},    {10, 25, 257, 4, false, true},
        {10, 25, 256, 264, false, true}, {10, 25, 256, 263, false, false},
    };
    for (const Case& c : cases) {
        game.A.posX = c.posXA;
        game.B.posX = c.posXB;
        game.gnome.gnomeX = c.gnomeX;
        game.head.headX = c.headX;
        const auto calls = foreground();
        const bool left = std::ranges::count(calls, "drawImage KORVELL/stage/troneARBREG.gif (own palette) 0,96") == 1;
        const bool right =
            std::ranges::count(calls, "drawImage KORVELL/stage/troneARBRED.gif (own palette) 272,96") == 1;
        EXPECT_EQ(left, c.left) << c.posXA << " " << c.posXB << " " << c.gnomeX << " " << c.headX;
        EXPECT_EQ(right, c.right) << c.posXA << " " << c.posXB << " " << c.gnomeX << " " << c.headX;
    }
    // With the gnome at 23 the left trees are drawn, and that pass logs exactly one clear-colour
    // change.
    game.gnome.gnomeX = 23;
    platform.log.clear();
    drawForeground(game);
    EXPECT_EQ(platform.calls("setClearColour").size(), 1u) << "the left trees' clear colour is the nearest red";
}

TEST_F(StageLayers, TheFireballFlyingLeftOfTheSorcerer) {
    // With the sorcerer on and A at 10, B at 33, B's blade column picks the fireball picture; x is
    // (column - 1) * 8, so column 26 draws feu1 at 200,120, and columns 25, 34 and 37 draw
    // nothing.
    game.match.sorcererState = SorcererState::oui;
    game.A.posX = 10;
    game.B.posX = 33;
    game.gnome.gnomeX = 100;
    struct Case {
        int column;
        const char* picture;
    };
    const Case cases[] = {{26, "feu1"}, {17, "feu1"}, {9, "feu1"}, {23, "feu2"}, {14, "feu2"},
                          {20, "feu3"}, {11, "feu3"}, {25, nullptr}, {34, nullptr}, {37, nullptr}};
    for (const Case& c : cases) {
        game.B.blade = {c.column, 16};
        auto calls = foreground();
        // B at 33 brings in the right tree layer, so the stage pictures are dropped and only the
        // fireball's call is left.
        std::erase_if(calls, [](const auto& l) { return l.find("stage/") != std::string::npos; });
        if (c.picture == nullptr) {
            EXPECT_TRUE(calls.empty()) << c.column;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.column;
        EXPECT_EQ(calls[0], std::string("drawImage KORVELL/sprites/") + c.picture + ".gif " +
                                std::to_string((c.column - 1) * 8) + ",120");
    }
    game.B.blade = {26, 16};
    game.round.gameStatus = GameStatus::perdu;
    auto calls = foreground();
    std::erase_if(calls, [](const auto& l) { return l.find("stage/") != std::string::npos; });
    EXPECT_TRUE(calls.empty()) << "hidden once the game is lost";
}

TEST_F(StageLayers, EndOfGameTexts) {
    game.round.gameStatus = GameStatus::gagne;
    game.platform.setPrintMode(PrintMode::fillBackground);
    drawForeground(game);
    EXPECT_TRUE(reads(platform.currentPage(), 18, 10, "THANKS BIG BOY"));

    startSolo();
    game.round.gameStatus = GameStatus::perdu;
    game.A.state = State::mortSORCIER;
    drawForeground(game);
    EXPECT_FALSE(reads(platform.currentPage(), 18, 12, "YOUR END HAS COME")) << "not before A's dying has ended";
    game.A.state = State::sorcierFINI;
    drawForeground(game);
    EXPECT_TRUE(reads(platform.currentPage(), 18, 12, "YOUR END HAS COME"));
}

}  // namespace
}  // namespace korvell::looptest
