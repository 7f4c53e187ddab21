// The winner's states: the pose over a beheaded body, the 460 ticks after a
// kill by blows (the step toward a gap of 5, the kick on the body, the late
// frames that differ by fighter, the start of the gnome's phase), and fighter
// A's final pose that wins the game.

#include "fighter/Chains.h"
#include "fighter/FighterFixture.h"

namespace korvell {

namespace {

// Drives one winner's chain tick by tick through a victory state while the loser lies dead;
// pending marks a tick that winAt set up but that has not run yet.
class Victory : public FighterFixture {
protected:
    // The winner at t of its victory state, the loser lying dead.
    Side winAt(Who who, Orientation o, State plain, int t) {
        setOrientation(o);
        const Side side(game, who, o == Orientation::inverse);
        game.round.tick = 1000;
        side.me.state = side.word(plain);
        // Setting stateStart to 1000 - t makes side.t() read t at tick 1000; t 140, for example,
        // gives a start of 860.
        side.me.stateStart = game.round.tick - t;
        side.me.busy = Flag::oui;
        // The loser always starts as a busy mort; the beheading test overrides this with
        // mortdecap.
        side.other.state = side.word(State::mort);
        side.other.busy = Flag::oui;
        // Makes the first runTo run the set-up tick even when t is already reached, so winAt(...,
        // 0) followed by runTo(side, 0) runs exactly once.
        pending = true;
        return side;
    }
    Entry run(const Side& side) { return dispatch(game, side.isA() ? Who::A : Who::B); }
    // Runs the winner's chain on each tick up to its t; returns where the
    // last run handed over.
    Entry runTo(const Side& side, int t) {
        // Starts from the normal hand-over, so a call whose t is already reached, with nothing
        // pending, runs nothing and still reports updateEnd.
        Entry e = updateEnd(side);
        if (pending) e = run(side);
        pending = false;
        // Each pass advances the tick by one before running, so every tick up to t runs in order;
        // a t below side.t() runs nothing.
        while (side.t() < t) {
            ++game.round.tick;
            e = run(side);
        }
        return e;
    }
    bool pending = false;  // the tick winAt set up has not run yet
    Entry updateEnd(const Side& side) const {
        return side.isA() ? Entry::FighterAUpdateEnd : Entry::FighterBUpdateEnd;
    }
};

struct Variant {
    Who who;
    Orientation orientation;
};
// Each fighter as winner, facing either way; side.forward() and side.word() turn the plain cases
// into that winner's own direction and words.
const Variant everyWinner[] = {
    {Who::A, Orientation::normal},
    {Who::A, Orientation::inverse},
    {Who::B, Orientation::normal},
    {Who::B, Orientation::inverse},
};

TEST_F(Victory, TheWinnerStepsOnceTowardAGapOf5) {
    struct Case {
        int gap;
        int stepsForward;
    };
    // Gaps 2 and 4 step back, 6 and 9 step forward, 5 stays. At gap 6 the winner ends one column
    // nearer, at 5, yet round.distance still reads 6, the gap before the step.
    const Case cases[] = {{4, -1}, {5, 0}, {6, 1}, {9, 1}, {2, -1}};
    for (const Variant& v : everyWinner) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (v.who == Who::A ? "A " : "B ") << v.orientation << " gap "
                                            << c.gap);
            startRound(Mode::vs, 15, 25);
            const Side side = winAt(v.who, v.orientation, State::vainqueurKO, 70);
            side.other.posX = side.me.posX + c.gap * side.forward();
            const int before = side.me.posX;
            // Ticks 71 to 80 run after the set-up tick 70, and only one column changes whatever
            // the gap.
            runTo(side, 80);
            EXPECT_EQ((side.me.posX - before) * side.forward(), c.stepsForward);
            EXPECT_EQ(game.round.distance, c.gap);
            // marche3 is shown only when a step was taken.
            EXPECT_EQ(side.me.sprite, side.word(c.stepsForward == 0 ? Frame::debout : Frame::marche3));
        }
    }
}

TEST_F(Victory, TheKickPushesTheBody2ColumnsOnce) {
    for (const Variant& v : everyWinner) {
        SCOPED_TRACE(testing::Message() << (v.who == Who::A ? "A " : "B ") << v.orientation);
        startRound(Mode::vs, 15, 25);
        // Set up at t 140 so that the next tick, 141, is the kick.
        const Side side = winAt(v.who, v.orientation, State::vainqueurKO, 140);
        const int body = side.other.posX;
        runTo(side, 141);
        EXPECT_EQ((side.other.posX - body) * side.forward(), 2);
        EXPECT_EQ(side.me.sprite, side.word(Frame::pied2));
        EXPECT_EQ(side.other.sprite, side.word(Frame::mort3));
        // Running on to 200 adds no second push; only the frames move on, to pied1 and mort4.
        runTo(side, 200);
        EXPECT_EQ((side.other.posX - body) * side.forward(), 2);
        EXPECT_EQ(side.me.sprite, side.word(Frame::pied1));
        EXPECT_EQ(side.other.sprite, side.word(Frame::mort4));
    }
}

// Fighter A's plain sequence shows its late frames at its own times; its R
// sequence and both of B's share later and earlier ones.
TEST_F(Victory, TheLateFramesComeAtEachFightersOwnTimes) {
    struct Case {
        Variant winner;
        int kickFollowFrom;
        int secondPoseFrom;
    };
    // A facing normal turns to pied1 at 151 and to vainqueur2 at 391; the other three winners do
    // so at 171 and 381. All four show vainqueur1 by 411.
    const Case cases[] = {
        {{Who::A, Orientation::normal}, 151, 391},
        {{Who::A, Orientation::inverse}, 171, 381},
        {{Who::B, Orientation::normal}, 171, 381},
        {{Who::B, Orientation::inverse}, 171, 381},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.winner.who == Who::A ? "A " : "B ") << c.winner.orientation);
        startRound(Mode::vs, 15, 25);
        const Side side = winAt(c.winner.who, c.winner.orientation, State::vainqueurKO, 140);
        // One tick before each switch, the previous frame must still be showing.
        runTo(side, c.kickFollowFrom - 1);
        EXPECT_EQ(side.me.sprite, side.word(Frame::pied2));
        runTo(side, c.kickFollowFrom);
        EXPECT_EQ(side.me.sprite, side.word(Frame::pied1));
        EXPECT_EQ(side.other.sprite, side.word(Frame::mort4));
        runTo(side, c.secondPoseFrom - 1);
        EXPECT_EQ(side.me.sprite, side.word(Frame::vainqueur3));
        runTo(side, c.secondPoseFrom);
        EXPECT_EQ(side.me.sprite, side.word(Frame::vainqueur2));
        runTo(side, 411);
        EXPECT_EQ(side.me.sprite, side.word(Frame::vainqueur1));
    }
}

TEST_F(Victory, TheKnockOutSequenceKeepsTheKillingFrameThenTurnsAndPoses) {
    struct Beat {
        int t;
        Frame frame;  // unset: the frame the winner had
    };
    const Beat beats[] = {
        {0, Frame::unset},          {15, Frame::unset},       {16, Frame::retourne1},   {30, Frame::retourne1},
        {31, Frame::retourne2},     {46, Frame::retourne3},   {61, Frame::debout},      {111, Frame::pied1},
        {201, Frame::debout},       {211, Frame::vainqueur1}, {246, Frame::vainqueur2}, {281, Frame::vainqueur3},
        {460, Frame::vainqueur1},
    };
    const Side side = winAt(Who::A, Orientation::normal, State::vainqueurKO, 0);
    // A gap of 5 takes no step, so the frames checked below are not interrupted by marche3.
    game.B.posX = game.A.posX + 5;
    // devant3 stands in as the killing frame; the unset beats expect it to stay up to t 15.
    game.A.sprite = Frame::devant3;
    game.A.blade.row = 18;
    // Across every beat the zones stay put (body in front, blade behind), decapitable stays oui
    // and bleed stays non.
    for (const Beat& b : beats) {
        const Entry e = runTo(side, b.t);
        SCOPED_TRACE(b.t);
        EXPECT_EQ(game.A.sprite, b.frame == Frame::unset ? Frame::devant3 : b.frame);
        EXPECT_EQ(e, Entry::FighterAUpdateEnd);
        EXPECT_EQ(game.A.decapitable, Flag::oui);
        EXPECT_EQ(game.A.bleed, Flag::non);
        EXPECT_EQ(game.A.body.col, side.front());
        EXPECT_EQ(game.A.blade.col, side.back());
        EXPECT_EQ(game.A.blade.row, 18) << "the blade's row stays as the kill left it";
    }
}

TEST_F(Victory, AfterT460TheGnomePhaseBeginsTimedOnFighterAsStartTick) {
    for (const Variant& v : everyWinner) {
        SCOPED_TRACE(testing::Message() << (v.who == Who::A ? "A " : "B ") << v.orientation);
        startRound(Mode::vs, 15, 25);
        // Reset to the set-up's values, so the move of gnomeX to 3 can be seen.
        game.gnome.postRoundActive = Flag::non;
        game.gnome.gnomeX = 23;
        const Side side = winAt(v.who, v.orientation, State::vainqueurKO, 460);
        const int started = side.me.stateStart;
        EXPECT_EQ(runTo(side, 460), updateEnd(side));
        EXPECT_EQ(game.gnome.postRoundActive, Flag::non);
        // runTo would not run t 460 again, so the tick is stepped by hand to run t 461 once.
        ++game.round.tick;  // t = 461
        EXPECT_EQ(run(side), Entry::SceneDraw);
        EXPECT_EQ(game.gnome.postRoundActive, Flag::oui);
        EXPECT_EQ(game.gnome.gnomeX, 3);
        EXPECT_EQ(game.head.headX, 270);
        // A's start tick becomes the gnome's timer whichever fighter won; when B wins, B's own
        // start is left unchanged.
        EXPECT_EQ(game.A.stateStart, game.round.tick);
        if (v.who == Who::B) {
            EXPECT_EQ(game.B.stateStart, started);
        }
    }
}

TEST_F(Victory, TheBeheadingPoseCyclesItsFramesAndNeverEnds) {
    struct Beat {
        int t;
        Frame frame;
    };
    const Beat beats[] = {
        {0, Frame::vainqueur1},   {35, Frame::vainqueur1},  {36, Frame::vainqueur2},  {70, Frame::vainqueur2},
        {71, Frame::vainqueur3},  {170, Frame::vainqueur3}, {171, Frame::vainqueur2}, {200, Frame::vainqueur2},
        {201, Frame::vainqueur1}, {2000, Frame::vainqueur1},
    };
    // The pose shows vainqueur1 to t 35, vainqueur2 to 70, vainqueur3 to 170, vainqueur2 to 200,
    // then vainqueur1 from 201 and still at 2000, with no change of state.
    for (const Variant& v : everyWinner) {
        SCOPED_TRACE(testing::Message() << (v.who == Who::A ? "A " : "B ") << v.orientation);
        startRound(Mode::vs, 15, 25);
        const Side side = winAt(v.who, v.orientation, State::vainqueur, 0);
        side.other.state = side.word(State::mortdecap);
        // Row 16 and bleeding are set so the final checks can see the pose move the blade to row
        // 14 and clear the flag.
        side.me.blade.row = 16;
        side.me.bleed = Flag::oui;
        for (const Beat& b : beats) {
            EXPECT_EQ(runTo(side, b.t), updateEnd(side));
            EXPECT_EQ(side.me.sprite, side.word(b.frame)) << b.t;
        }
        EXPECT_EQ(side.me.state, side.word(State::vainqueur));
        EXPECT_EQ(side.me.blade.row, 14);
        EXPECT_EQ(side.me.blade.col, side.back());
        EXPECT_EQ(side.me.head.col, side.front());
        EXPECT_EQ(side.me.bleed, Flag::non);
    }
}

TEST_F(Victory, TheFinalPoseWinsTheGameAtT181) {
    struct Beat {
        int t;
        Frame frame;
        State state;
    };
    const Beat beats[] = {
        {0, Frame::protegeH, State::victoire},     {20, Frame::protegeH, State::victoire},
        {21, Frame::vainqueur1, State::victoire},  {41, Frame::vainqueur2, State::victoire},
        {61, Frame::vainqueur3, State::victoire},  {161, Frame::vainqueur2, State::victoire},
        {180, Frame::vainqueur2, State::victoire}, {181, Frame::vainqueur1, State::fini},
    };
    const Side side = winAt(Who::A, Orientation::normal, State::victoire, 0);
    // The status starts at encours, so the switch to gagne can be seen.
    game.round.gameStatus = GameStatus::encours;
    game.A.posX = 25;
    for (const Beat& b : beats) {
        // On every tick the final pose hands over to SceneDraw, not to A's update end as the other
        // victory states do.
        EXPECT_EQ(runTo(side, b.t), Entry::SceneDraw) << b.t;
        EXPECT_EQ(game.A.sprite, b.frame) << b.t;
        EXPECT_EQ(game.A.state, b.state) << b.t;
        // gagne appears only from t 181, the same tick the state turns to fini and the sprite goes
        // back to vainqueur1.
        EXPECT_EQ(game.round.gameStatus, b.t > 180 ? GameStatus::gagne : GameStatus::encours) << b.t;
    }
    EXPECT_EQ(game.A.posX, 25);
}

}  // namespace

}  // namespace korvell
