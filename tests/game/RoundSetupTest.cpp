// The round set-up's start values and the fight screen it builds.
#include "LoopFixture.h"

namespace korvell::looptest {
namespace {

class RoundSetup : public LoopFixture {
protected:
    // The log without its pause lines, so the comparisons see only the mode, picture and palette
    // calls.
    std::vector<std::string> screenCalls() const {
        std::vector<std::string> out;
        for (const auto& l : platform.log) {
            if (!l.starts_with("waitSeconds")) out.push_back(l);
        }
        return out;
    }
};

TEST_F(RoundSetup, BuildsTheStageScreenWithItsPaletteAndLayers) {
    startSolo();
    game.match.stage = Stage::arene;
    // startSolo has already run one set-up, so the log is cleared to keep only this one.
    platform.log.clear();
    runEntry(game, Entry::RoundSetup);
    // Order matters here: the mode is set, then the palette is copied from the stage picture,
    // which is drawn stretched, then palette entries 15, 11 and 10 are set.
    EXPECT_EQ(screenCalls(), (std::vector<std::string>{
                                 "setScreenMode 7",
                                 "copyPalette KORVELL/stage/arene.gif (own palette)",
                                 "drawImageStretched KORVELL/stage/arene.gif (own palette)",
                                 "setPaletteEntry 15 255,255,255",
                                 "setPaletteEntry 11 255,144,128",
                                 "setPaletteEntry 10 255,144,128",
                             }));
    // On "arene" the layers are loaded with their own palettes, as the suffix in their names
    // shows.
    EXPECT_EQ(platform.name(game.images.backLayerImg), "KORVELL/stage/areneFOND.gif (own palette)");
    EXPECT_EQ(platform.name(game.images.leftTreesImg), "KORVELL/stage/areneARBREG.gif (own palette)");
    EXPECT_EQ(platform.name(game.images.rightTreesImg), "KORVELL/stage/areneARBRED.gif (own palette)");
}

TEST_F(RoundSetup, PlaineMapsItsLayersToTheStagePaletteAndATwoPlayerGameGetsItsBanner) {
    // Cleared before startVersus, which runs the set-up itself.
    platform.log.clear();
    startVersus(Stage::plaine);
    // On "plaine" the two-player banner is drawn at 147,187 and only entry 15 is set.
    EXPECT_EQ(screenCalls(), (std::vector<std::string>{
                                 "setScreenMode 7",
                                 "copyPalette KORVELL/stage/plaine.gif (own palette)",
                                 "drawImageStretched KORVELL/stage/plaine.gif (own palette)",
                                 "drawImage KORVELL/stage/2PLR.gif 147,187",
                                 "setPaletteEntry 15 255,255,255",
                             }));
    // Unlike on "arene", this layer has no own-palette suffix.
    EXPECT_EQ(platform.name(game.images.backLayerImg), "KORVELL/stage/plaineFOND.gif");
    EXPECT_EQ(platform.name(game.images.pictureImg), "KORVELL/stage/2PLR.gif");
    // The timer field is blank on both sides of 60, and the score starts at 00000.
    EXPECT_TRUE(reads(platform.currentPage(), 6, 19, " 60 "));
    EXPECT_TRUE(reads(platform.currentPage(), 6, 13, "00000"));
}

TEST_F(RoundSetup, GivesTheStartValuesAndKeepsWhatSurvivesARound) {
    startSolo();
    // These values are set so the test can tell what the set-up recomputes from what it leaves
    // alone.
    game.A.posX = 20;
    game.B.posX = 30;
    game.round.roundTimer = 33;
    game.match.scoreA = 400;
    game.B.stateStart = 77;
    game.A.crouchHeld = Flag::oui;
    game.A.sprite = Frame::cou2;
    game.A.drawClass = DrawClass::large1R;
    game.gnome.gnomeX = 300;
    game.round.roundEndDone = Flag::oui;
    runEntry(game, Entry::RoundSetup);

    // zone columns from the columns of the round before
    EXPECT_EQ(game.A.head.col, 24);
    EXPECT_EQ(game.A.legs.col, 24);
    EXPECT_EQ(game.B.neck.col, 30);
    EXPECT_EQ(game.A.blade.col, 15);
    EXPECT_EQ(game.B.blade.col, 27);
    EXPECT_EQ(game.A.blade.row, 17);
    EXPECT_EQ(game.B.legs.row, 20);
    // Positions, head, gnome and ticks all restart whatever they were before.
    EXPECT_EQ(game.A.posX, 1);
    EXPECT_EQ(game.B.posX, 36);
    EXPECT_EQ(game.head.headX, 4);
    EXPECT_EQ(game.head.headY, 111);
    EXPECT_EQ(game.gnome.gnomeX, 23);
    EXPECT_EQ(game.round.tick, 1);
    EXPECT_EQ(game.A.stateStart, 1);
    EXPECT_EQ(game.round.lastTimerTick, 1);
    EXPECT_EQ(game.round.entranceWalk, Flag::oui);
    EXPECT_EQ(game.round.roundEndDone, Flag::non);
    EXPECT_EQ(game.round.gameStatus, GameStatus::encours);
    EXPECT_EQ(game.A.drawClass, DrawClass::normal);
    EXPECT_EQ(game.A.energy, 12);
    EXPECT_EQ(game.B.decapitable, Flag::oui);
    // not reset
    EXPECT_EQ(game.round.roundTimer, 33);
    EXPECT_EQ(game.match.scoreA, 400);
    EXPECT_EQ(game.B.stateStart, 77);
    EXPECT_EQ(game.A.crouchHeld, Flag::oui);
    EXPECT_EQ(game.A.sprite, Frame::cou2);
}

TEST_F(RoundSetup, TheFirstRoundWorksOutZonesFromColumnZero) {
    startSolo();
    // A's head comes out 4 columns past a starting column of 0, and B's at 0.
    EXPECT_EQ(game.A.head.col, 4);
    EXPECT_EQ(game.B.head.col, 0);
}

}  // namespace
}  // namespace korvell::looptest
