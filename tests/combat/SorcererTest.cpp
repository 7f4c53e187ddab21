// The sorcerer round: the casting cycle that moves the fireball (fighter B's
// weapon point) along its columns and rows, and the fireball's test against
// fighter A's neck and legs.
#include "SetPieceFixture.h"

namespace korvell::setpiecetest {
namespace {

// The sound each cast plays; the cast test hears it at t 101 and 261, the two ticks on which B's
// sprite turns to sorcier2.
constexpr const char* castSound = "KORVELL/sound/epee.ogg";

// A round in progress with B as the sorcerer at column 33 from tick 100, and A standing free at
// column 15 with its neck on row 16 and its legs on row 20, both at column 19.
class Sorcerer : public SetPieceFixture {
protected:
    void SetUp() override {
        SetPieceFixture::SetUp();
        // A running sorcerer round with its status at encours, so a strike can be seen turning it
        // to perdu.
        game.match.sorcererState = SorcererState::oui;
        game.round.gameStatus = GameStatus::encours;
        Fighter& b = game.B;
        b.state = State::sorcier;
        b.posX = 33;
        // B's stateStart is the cycle's origin: sorcererAt counts t from it, and each new cycle
        // moves it forward.
        b.stateStart = game.round.tick;
        Fighter& a = game.A;
        a.state = State::debout;
        a.busy = Flag::non;
        // A starts bleeding so the hit-test cases can see whether the flag is cleared or kept.
        a.bleed = Flag::oui;
        a.neck.row = 16;
        a.legs.row = 20;
        placeA(15);
    }
    // Keeps A's neck and legs columns at posX + 4, so moving A moves both targets while their rows
    // stay as set; placeA(7), for example, puts them at column 11.
    void placeA(int column) {
        game.A.posX = column;
        game.A.neck.col = game.A.legs.col = column + 4;
    }
    // Fighter B's chain at t ticks into the cycle.
    void sorcererAt(int t) {
        // Sets the tick instead of stepping it, so t values may skip ahead; each call runs B's
        // chain once, and that run must hand over to FighterBUpdateEnd.
        game.round.tick = game.B.stateStart + t;
        EXPECT_EQ(runEntry(game, Entry::FighterBStateDispatch), Entry::FighterBUpdateEnd);
    }
};

TEST_F(Sorcerer, CastsTwoFireballsACycleThatFlyAlongTheirColumnsAndRows) {
    struct Row {
        int t, col, row;
        Frame frame;
        int posX;
    };
    // In order through one cycle; the column and row are the fireball's.
    const Row rows[] = {
        {0, 37, 16, Frame::sorcier1, 33},    {100, 37, 16, Frame::sorcier1, 33},
        {101, 37, 16, Frame::sorcier2, 31},  {110, 37, 16, Frame::sorcier2, 31},
        {111, 26, 16, Frame::sorcier2, 31},  {121, 23, 18, Frame::sorcier1, 33},
        {131, 20, 20, Frame::sorcier1, 33},  {141, 17, 20, Frame::sorcier1, 33},
        {151, 14, 20, Frame::sorcier1, 33},  {161, 11, 20, Frame::sorcier1, 33},
        {171, 9, 20, Frame::sorcier1, 33},   {180, 9, 20, Frame::sorcier1, 33},
        {181, 34, 20, Frame::sorcier1, 33},  {260, 34, 20, Frame::sorcier1, 33},
        {261, 34, 16, Frame::sorcier2, 31},  {271, 26, 16, Frame::sorcier2, 31},
        {281, 23, 16, Frame::sorcier1, 33},  {291, 20, 16, Frame::sorcier1, 33},
        {301, 17, 16, Frame::sorcier1, 33},  {311, 14, 16, Frame::sorcier1, 33},
        {321, 11, 16, Frame::sorcier1, 33},  {331, 9, 16, Frame::sorcier1, 33},
        {341, 34, 16, Frame::sorcier1, 33},
    };
    // The first fireball starts at posX + 4 = 37, jumps to 26 at t 111, then loses 3 columns every
    // 10 ticks while dropping from row 16 through 18 to 20, and stops at 9. The second, cast at
    // 261, stays on row 16. B stands at 31 while the sprite is sorcier2 and at 33 otherwise.
    for (const Row& r : rows) {
        sorcererAt(r.t);
        EXPECT_EQ(game.B.blade.col, r.col) << "t " << r.t;
        EXPECT_EQ(game.B.blade.row, r.row) << "t " << r.t;
        EXPECT_EQ(game.B.sprite, r.frame) << "t " << r.t;
        EXPECT_EQ(game.B.posX, r.posX) << "t " << r.t;
        // The fireball's row moves, but B's own legs row stays at 20.
        EXPECT_EQ(game.B.legs.row, 20);
    }
    // the next tick begins a new cycle of 342 ticks
    const int start = game.B.stateStart;
    // t 342 from the old start is t 0 of the new cycle, so stateStart moves by 342 and sorcier1
    // returns; the later t 101 is counted from the new start.
    sorcererAt(342);
    EXPECT_EQ(game.B.stateStart, start + 342);
    EXPECT_EQ(game.B.sprite, Frame::sorcier1);
    sorcererAt(101);
    EXPECT_EQ(game.B.sprite, Frame::sorcier2);
}

TEST_F(Sorcerer, StandsWithHisZonesOnHisColumnAndCannotBleed) {
    game.B.bleed = Flag::oui;
    game.B.posX = 31;
    // At t 150 all four of B's zones sit on its own posX, not four columns ahead as A's do.
    sorcererAt(150);
    for (const BodyZone* zone : {&game.B.head, &game.B.neck, &game.B.body, &game.B.legs}) {
        EXPECT_EQ(zone->col, 31);
    }
    // The cycle's t 0 clears the bleed flag set above.
    sorcererAt(0);
    EXPECT_EQ(game.B.bleed, Flag::non);
}

TEST_F(Sorcerer, EachCastSoundsOnceUnlessTheThemePlays) {
    for (const Flag musicOn : {Flag::non, Flag::oui}) {
        SetUp();
        game.options.musicOn = musicOn;
        std::vector<int> casts;
        // Stepping t one by one over a whole cycle shows that each cast is heard on a single tick,
        // not on every tick of its pose.
        for (int t = 0; t < 342; ++t) {
            sorcererAt(t);
            if (count(platform.takeSounds(), castSound) > 0) casts.push_back(t);
        }
        EXPECT_EQ(casts, (musicOn == Flag::non ? std::vector<int>{101, 261} : std::vector<int>{}));
    }
}

// The fireball strikes a zone from two columns short of it to the zone's own
// column, on the zone's row; never while A is at column 6 or less.
TEST_F(Sorcerer, FireballStrikesANeckOrLegsFromTwoColumnsShortToTheZone) {
    struct Case {
        int posXA, col, row;
        bool struck;
    };
    // With A at 15 the zones are at 19, so fireball columns 17 to 19 strike and 16 and 20 miss.
    // With A at 7 the zones are at 11, so column 9 strikes. With A at 6 the zones are at 10, and
    // columns 9 and 10 miss even though they lie inside the window.
    const Case cases[] = {
        {15, 19, 16, true},  {15, 17, 16, true}, {15, 16, 16, false}, {15, 20, 16, false},
        {15, 18, 20, true},  {15, 18, 18, false},                          // the body is not a target
        {7, 9, 16, true},    {6, 9, 16, false},  {6, 10, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A at " << c.posXA << ", fireball " << c.col << "," << c.row);
        SetUp();
        placeA(c.posXA);
        // The body lies on row 18 at the zones' column, so the row-18 case lands on it and still
        // misses.
        game.A.body = {c.posXA + 4, 18};
        game.B.blade = {c.col, c.row};
        const Entry next = runEntry(game, Entry::FighterAHitTests);
        if (!c.struck) {
            EXPECT_EQ(next, Entry::FighterAInput);
            EXPECT_EQ(game.A.state, State::debout);
            continue;
        }
        // A strike settles the round in one tick: A takes mortSORCIER, B takes sorcierFINI, both
        // are busy from this tick, A's bleed is cleared and the game is lost.
        EXPECT_EQ(next, Entry::FighterAStateDispatch);
        EXPECT_EQ(game.A.state, State::mortSORCIER);
        EXPECT_EQ(game.A.busy, Flag::oui);
        EXPECT_EQ(game.A.stateStart, game.round.tick);
        EXPECT_EQ(game.A.bleed, Flag::non);
        EXPECT_EQ(game.B.state, State::sorcierFINI);
        EXPECT_EQ(game.B.busy, Flag::oui);
        EXPECT_EQ(game.B.stateStart, game.round.tick);
        EXPECT_EQ(game.round.gameStatus, GameStatus::perdu);
    }
}

// A rolling A carries its neck on the legs' row, a jumping A its legs on the
// body's row: a fireball on the other row passes.
TEST_F(Sorcerer, PassesOverARollAndUnderAJumpButNotTheFallingFireball) {
    // The neck moves down to the legs' row 20, which leaves nothing on row 16 for the fireball at
    // column 19.
    placeA(15);
    game.A.neck.row = 20;
    game.B.blade = {19, 16};
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAInput);

    // SetUp puts the neck back on row 16 before the jump case.
    SetUp();
    game.A.legs.row = 18;
    game.B.blade = {19, 20};
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAInput);
    // Row 18, which the first fireball crosses between 16 and 20, now holds the legs, so the
    // fireball strikes.
    game.B.blade = {19, 18};
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAStateDispatch);
    EXPECT_EQ(game.A.state, State::mortSORCIER);
}

// With the game already lost, the hit test clears postRoundActive and hands over to A's state
// dispatch, but leaves both start ticks at 40, so no new death begins.
TEST_F(Sorcerer, ASecondStrikeOfALostGameChangesNothing) {
    game.round.gameStatus = GameStatus::perdu;
    game.A.state = State::mortSORCIER;
    game.A.stateStart = 40;
    game.B.state = State::sorcierFINI;
    game.B.stateStart = 40;
    game.gnome.postRoundActive = Flag::oui;
    game.B.blade = {19, 16};
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAStateDispatch);
    EXPECT_EQ(game.gnome.postRoundActive, Flag::non);
    EXPECT_EQ(game.A.stateStart, 40);
    EXPECT_EQ(game.B.stateStart, 40);
    EXPECT_EQ(game.A.state, State::mortSORCIER);
}

// Column 37 is far from the zones at 19, so there is no strike; a busy A keeps its bleed flag,
// while a free A has it cleared on the way to its input.
TEST_F(Sorcerer, WithoutAStrikeABusyFighterGoesToItsStatesAndAFreeOneToItsInput) {
    game.B.blade = {37, 16};
    game.A.busy = Flag::oui;
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAStateDispatch);
    EXPECT_EQ(game.A.bleed, Flag::oui);
    game.A.busy = Flag::non;
    EXPECT_EQ(runEntry(game, Entry::FighterAHitTests), Entry::FighterAInput);
    EXPECT_EQ(game.A.bleed, Flag::non);
}

}  // namespace
}  // namespace korvell::setpiecetest
