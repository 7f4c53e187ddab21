// Where each draw class puts a fighter's picture, and the second drawing of A.
#include "LoopFixture.h"
#include "game/FighterDrawing.h"
#include "game/SpriteTable.h"

namespace korvell::looptest {
namespace {

// Fixture that records every platform call. Both fighters stand with head row 15, A at column 1
// and B at column 36.
class FighterDrawing : public ::testing::Test {
protected:
    RecordingPlatform platform{""};
    Game game{platform};

    void SetUp() override {
        for (Fighter* f : {&game.A, &game.B}) {
            f->head.row = 15;
            f->state = State::debout;
            f->sprite = Frame::debout;
        }
        game.A.posX = 1;
        game.B.posX = 36;
    }
    // The log is cleared before drawing, so only this pass's draw calls come back, in the order
    // they were made.
    std::vector<std::string> draw() {
        platform.log.clear();
        drawFighters(game);
        return platform.calls("draw");
    }
};

// Worked numbers: column 1 gives pixel x 0, and column 36 gives 280, which is 35 × 8. The sprite
// row, 12, is three above the head row of 15, and 12 × 8 gives pixel y 96. B faces the other way,
// so it is drawn mirrored into the 40-pixel box from 280 to 319 and 96 to 175.
TEST_F(FighterDrawing, StandingFightersAtTheirStartColumns) {
    EXPECT_EQ(draw(), (std::vector<std::string>{
                          "drawImage KORVELL/spritesA/debout.gif 0,96",
                          "drawImageMirrored KORVELL/spritesB/debout.gif 319,96 280,175",
                      }));
    EXPECT_EQ(game.A.pixelX, 0);
    EXPECT_EQ(game.A.pixelY, 96);
    EXPECT_EQ(game.A.spriteCol, 0);
    EXPECT_EQ(game.A.spriteRow, 12);
    EXPECT_EQ(game.B.pixelX, 280);
    EXPECT_EQ(game.B.spriteCol, 35);
}

// A's R frames and B's unsuffixed frames are drawn mirrored, while B's R frame is drawn plain.
// Each class has its own box width at column 10: debout 40 px, saut1 48, tombe2 64 and cou3 73. At
// columns 1 and 39 the cou3 box runs past the screen edges, to -31 and 345. B's sorcier1 frame
// comes from the shared sprites folder, not from B's own set.
TEST_F(FighterDrawing, EachClassHasItsBox) {
    struct Case {
        Who who;
        Frame frame;
        int posX;
        const char* call;
    };
    const Case cases[] = {
        {Who::A, Frame::deboutR, 10, "drawImageMirrored KORVELL/spritesA/debout.gif 111,96 72,175"},
        {Who::A, Frame::saut1R, 10, "drawImageMirrored KORVELL/spritesA/saut1.gif 111,96 64,175"},
        {Who::A, Frame::tombe2R, 10, "drawImageMirrored KORVELL/spritesA/tombe2.gif 112,96 49,175"},
        {Who::A, Frame::cou3R, 10, "drawImageMirrored KORVELL/spritesA/cou3.gif 113,96 41,175"},
        {Who::A, Frame::cou3R, 1, "drawImageMirrored KORVELL/spritesA/cou3.gif 41,96 -31,175"},
        {Who::A, Frame::cou3R, 39, "drawImageMirrored KORVELL/spritesA/cou3.gif 345,96 273,175"},
        {Who::B, Frame::saut1, 10, "drawImageMirrored KORVELL/spritesB/saut1.gif 111,96 64,175"},
        {Who::B, Frame::tombe2, 10, "drawImageMirrored KORVELL/spritesB/tombe2.gif 112,96 49,175"},
        {Who::B, Frame::cou3, 10, "drawImageMirrored KORVELL/spritesB/cou3.gif 113,96 41,175"},
        {Who::B, Frame::cou3R, 10, "drawImage KORVELL/spritesB/cou3.gif 72,96"},
        {Who::B, Frame::sorcier1, 33, "drawImage KORVELL/sprites/morq1.gif 256,96"},
    };
    for (const Case& c : cases) {
        // SetUp runs only once per test by itself, so it is called again here to reset both
        // fighters between cases.
        SetUp();
        Fighter& f = game.fighter(c.who);
        f.sprite = c.frame;
        f.posX = c.posX;
        const auto calls = draw();
        ASSERT_EQ(calls.size(), 2u);
        // A is always drawn first and B second, so each case checks the call at its own fighter's
        // slot.
        EXPECT_EQ(calls[c.who == Who::A ? 0 : 1], c.call);
    }
}

// In the dead, beheaded and leg-chop states, A's drawing is repeated after B's, so the third call
// matches the first.
TEST_F(FighterDrawing, ALyingDeadOrInItsLegChopIsDrawnAgainOverB) {
    for (State state : {State::mort, State::mortR, State::mortdecap, State::mortdecapR, State::genou, State::genouR}) {
        game.A.state = state;
        game.A.sprite = Frame::mort4R;
        const auto calls = draw();
        ASSERT_EQ(calls.size(), 3u) << text(state);
        EXPECT_EQ(calls[2], calls[0]) << text(state);
    }
    // Other states, mortSORCIER among them, draw each fighter only once.
    for (State state : {State::debout, State::tombe1, State::touche1, State::mortSORCIER}) {
        game.A.state = state;
        EXPECT_EQ(draw().size(), 2u) << text(state);
    }
}

// cou3R has the widest box, 73 px, and it is not redrawn even in the leg-chop state that would
// otherwise repeat A.
TEST_F(FighterDrawing, TheWidestBoxIsNotDrawnASecondTime) {
    game.A.state = State::genouR;
    game.A.sprite = Frame::cou3R;
    EXPECT_EQ(draw().size(), 2u);
}

// Both classes set here lie outside the fighters' list, so neither fighter produces a draw call.
TEST_F(FighterDrawing, AClassOutsideTheFightersListDrawsNothing) {
    game.A.sprite = Frame::touche4;  // no row: the class stays as it was
    game.A.drawClass = DrawClass::large1;
    game.B.sprite = Frame::tombe4;
    game.B.drawClass = DrawClass::large3R;
    EXPECT_TRUE(draw().empty());
}

}  // namespace
}  // namespace korvell::looptest
