// The dying states: the collapse and the beheaded body's timeline with its
// neck spurt, the winner named on the first ticks, and fighter A's death by
// the sorcerer's fireball ending in the lost game's state.

#include "fighter/Chains.h"
#include "fighter/FighterFixture.h"

namespace korvell {

namespace {

class Dying : public FighterFixture {
protected:
    // The loser enters its dying state in this tick, as the reaction leaves it.
    Side die(Who who, Orientation o, State plain) {
        setOrientation(o);
        const Side side(game, who, o == Orientation::inverse);
        ++game.round.tick;
        side.start(plain);
        side.other.state = side.word(State::devant);
        died = game.round.tick;
        pending = true;
        return side;
    }
    // The loser's chain alone, on each tick up to its t.
    void runTo(const Side& side, int t) {
        if (pending) dispatch(game, side.isA() ? Who::A : Who::B);
        pending = false;
        while (side.t() < t) {
            ++game.round.tick;
            dispatch(game, side.isA() ? Who::A : Who::B);
        }
    }
    bool pending = false;  // the tick of the kill has not run yet
    int died = 0;
};

const Orientation bothWays[] = {Orientation::normal, Orientation::inverse};
const Who bothFighters[] = {Who::A, Who::B};

TEST_F(Dying, TheCollapseNamesTheWinnerUntilT2AndRestsOnMort2FromT31) {
    struct Beat {
        int t;
        Frame frame;
        Flag bleed;
    };
    const Beat beats[] = {
        {0, Frame::mort1, Flag::oui}, {2, Frame::mort1, Flag::oui}, {30, Frame::mort1, Flag::oui},
        {31, Frame::mort2, Flag::non}, {300, Frame::mort2, Flag::non},
    };
    for (Who who : bothFighters) {
        for (Orientation o : bothWays) {
            SCOPED_TRACE(testing::Message() << (who == Who::A ? "A " : "B ") << o);
            const Side side = die(who, o, State::mort);
            side.me.bleed = Flag::oui;
            for (const Beat& b : beats) {
                runTo(side, b.t);
                EXPECT_EQ(side.me.sprite, side.word(b.frame)) << b.t;
                EXPECT_EQ(side.me.bleed, b.bleed) << b.t;
            }
            EXPECT_EQ(side.other.state, side.word(State::vainqueurKO));
            EXPECT_EQ(side.other.busy, Flag::oui);
            EXPECT_EQ(side.other.stateStart, died + 2) << "timed from the loser's t = 2";
            EXPECT_EQ(side.me.state, side.word(State::mort));
        }
    }
}

// Fighter B's plain collapse keeps its zones on its column; the other three
// leave them where the blow put them.
TEST_F(Dying, OnlyFighterBsPlainCollapseMovesItsZones) {
    for (Who who : bothFighters) {
        for (Orientation o : bothWays) {
            const Side side = die(who, o, State::mort);
            side.placeZones(Side::backEdge);
            const int hitCol = side.me.body.col;
            runTo(side, 40);
            const bool moves = who == Who::B && o == Orientation::normal;
            EXPECT_EQ(side.me.body.col, moves ? side.me.posX : hitCol) << (who == Who::A ? "A " : "B ") << o;
        }
    }
}

TEST_F(Dying, TheBeheadedBodyStandsSpurtsSinksAndLies) {
    struct Beat {
        int t;
        Frame frame;
        int spurt;
    };
    const Beat beats[] = {
        {0, Frame::decap1, 0},   {10, Frame::decap1, 0},  {11, Frame::decap1, 1},  {20, Frame::decap1, 1},
        {21, Frame::decap1, 2},  {31, Frame::decap1, 3},  {40, Frame::decap1, 3},  {41, Frame::decap1, 0},
        {70, Frame::decap1, 0},  {71, Frame::decap2, 0},  {80, Frame::decap2, 0},  {81, Frame::decap2, 4},
        {91, Frame::decap2, 5},  {101, Frame::decap2, 6}, {110, Frame::decap2, 6}, {111, Frame::decap2, 0},
        {140, Frame::decap2, 0}, {141, Frame::decap3, 0}, {160, Frame::decap3, 0}, {161, Frame::decap4, 0},
        {500, Frame::decap4, 0},
    };
    for (Who who : bothFighters) {
        for (Orientation o : bothWays) {
            SCOPED_TRACE(testing::Message() << (who == Who::A ? "A " : "B ") << o);
            const Side side = die(who, o, State::mortdecap);
            const int posX = side.me.posX;
            for (const Beat& b : beats) {
                runTo(side, b.t);
                EXPECT_EQ(side.me.sprite, side.word(b.frame)) << b.t;
                EXPECT_EQ(side.me.spurtFrame, b.spurt) << b.t;
            }
            EXPECT_EQ(side.me.posX, posX);
            EXPECT_EQ(side.other.state, side.word(State::vainqueur));
            EXPECT_EQ(side.other.stateStart, died + 10) << "timed from the loser's t = 10";
        }
    }
}

// Whatever the winner was doing, its victory state replaces it at once.
TEST_F(Dying, TheWinnersAttackIsReplacedInTheTickOfTheKill) {
    const Side side = die(Who::B, Orientation::normal, State::mort);
    game.A.state = State::decapite;
    game.A.busy = Flag::non;
    runTo(side, 0);
    EXPECT_EQ(game.A.state, State::vainqueurKO);
    EXPECT_EQ(game.A.busy, Flag::oui);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
}

// Through the real steps: A's update comes first, so when A dies B's
// victory state already runs in the tick of the kill (its blade goes back).
TEST_F(Dying, WhenADiesBsVictoryRunsInTheSameTick) {
    startRound(Mode::vs, 10, 20);
    game.A.energy = 1;
    game.B.state = State::devant;
    game.B.busy = Flag::oui;
    game.B.blade = {14, 18};  // on A's body zone, A's front edge
    pass();
    EXPECT_EQ(game.A.state, State::mort);
    EXPECT_EQ(game.B.state, State::vainqueurKO);
    EXPECT_EQ(game.B.stateStart, game.round.tick);
    EXPECT_EQ(game.B.blade.col, 24) << "the winner's handler has run";
}

TEST_F(Dying, TheFireballsVictimSlidesAndEndsTheGameLost) {
    struct Beat {
        int t;
        Frame frame;
        int slid;
        State state;
    };
    const Beat beats[] = {
        {0, Frame::mort1, 0, State::mortSORCIER},    {30, Frame::mort1, 0, State::mortSORCIER},
        {31, Frame::mort2, 0, State::mortSORCIER},   {140, Frame::mort2, 0, State::mortSORCIER},
        {141, Frame::mort3, 2, State::mortSORCIER},  {170, Frame::mort3, 2, State::mortSORCIER},
        {171, Frame::mort4, 2, State::mortSORCIER},  {172, Frame::mort4, 2, State::sorcierFINI},
    };
    const Side side = die(Who::A, Orientation::normal, State::mortSORCIER);
    game.B.state = State::sorcierFINI;
    const int posX = game.A.posX;
    for (const Beat& b : beats) {
        runTo(side, b.t);
        EXPECT_EQ(game.A.sprite, b.frame) << b.t;
        EXPECT_EQ(game.A.posX - posX, b.slid) << b.t;
        EXPECT_EQ(game.A.state, b.state) << b.t;
    }
    EXPECT_EQ(game.B.state, State::sorcierFINI) << "no winner is named";
    // "sorcierFINI" has no handler: A keeps its last frame.
    runTo(side, 400);
    EXPECT_EQ(game.A.sprite, Frame::mort4);
    EXPECT_EQ(game.A.posX - posX, 2);
}

}  // namespace

}  // namespace korvell
