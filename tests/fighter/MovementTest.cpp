// Standing, idle, walks, jump and crouch, driven through the real steps.

#include <initializer_list>

#include "fighter/FighterFixture.h"
#include "fighter/Side.h"

namespace korvell {
namespace {

using MovementTest = FighterFixture;

// Gives the frame that is shown for `plain` in the given orientation: under the inverse
// orientation it is the frame `rTwin` returns for it, otherwise `plain` itself. This lets every
// expected frame be written once, in normal-orientation terms.
Frame inWords(Frame plain, Orientation o) { return o == Orientation::inverse ? rTwin(plain) : plain; }

// --- walks -----------------------------------------------------------------------

struct WalkCase {
    const char* name;
    Who who;
    Orientation orientation;
    // The key held for the whole walk.
    int key;
    int step;      // +1 right, -1 left
    bool forward;  // toward the other fighter
};

// Each case walks for 75 ticks and checks the column and frame on every tick. The column should
// rise by `step` at each step tick, and at t = 74 a fifth step belongs to the next cycle.
TEST_F(MovementTest, HeldWalkStepsAtItsTicksInEveryCase) {
    const WalkCase cases[] = {
        {"A forward, normal", Who::A, Orientation::normal, 'l', 1, true},
        {"A back, normal", Who::A, Orientation::normal, 'j', -1, false},
        {"A forward, inverse", Who::A, Orientation::inverse, 'j', -1, true},
        {"B forward, normal", Who::B, Orientation::normal, key::left, -1, true},
        {"B back, normal", Who::B, Orientation::normal, key::right, 1, false},
        {"B forward, inverse", Who::B, Orientation::inverse, key::right, 1, true},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.orientation == Orientation::normal) {
            startRound(Mode::vs, 12, 26);
        } else {
            // The inverse cases start with the two numbers swapped.
            startRound(Mode::vs, 26, 12);
        }
        setOrientation(c.orientation);
        Fighter& walker = game.fighter(c.who);
        const int from = walker.posX;
        // The platform lives across cases, so the previous case's key must be let go before this
        // one is held.
        platform.releaseAllKeys();
        platform.holdKey(c.key);

        // Steps at t = 0, 19, 37, 55; the cycle ends at 73; the next one
        // starts with its own step on the tick after.
        const Frame forwardFrames[] = {Frame::marche1, Frame::marche2, Frame::marche3, Frame::debout};
        // A backward walk runs the same frames in reverse order, and it also ends on the standing
        // frame.
        const Frame backwardFrames[] = {Frame::marche3, Frame::marche2, Frame::marche1, Frame::debout};
        const Frame* frames = c.forward ? forwardFrames : backwardFrames;
        const int stepTicks[] = {0, 19, 37, 55};
        // The first pass starts the walk, and `start` is read after it, so t = 0 is the tick of
        // the first step.
        pass();
        const int start = game.round.tick;
        for (int t = 0; t <= 74; ++t) {
            if (t > 0) pass();
            ASSERT_EQ(game.round.tick - start, t);
            int steps = 0;
            // Counts the step ticks already reached. For example, t = 18 gives 1, t = 19 gives 2,
            // t = 54 gives 3 and t = 55 through 73 give 4.
            for (int s : stepTicks) steps += t >= s ? 1 : 0;
            if (t == 74) steps = 5;
            ASSERT_EQ(walker.posX, from + c.step * steps) << "t = " << t;
            // At t = 74 the new cycle shows its own first frame, so the frame table no longer
            // applies.
            if (t < 74) {
                // Uses `steps - 1` because `steps` is at least 1 from t = 0 on.
                ASSERT_EQ(walker.sprite, inWords(frames[steps - 1], c.orientation)) << "t = " << t;
            }
        }
        const State debout = c.orientation == Orientation::inverse ? State::deboutR : State::debout;
        // The check is against the state for the round's orientation.
        EXPECT_NE(walker.state, debout);  // t = 74: a new cycle
        EXPECT_EQ(walker.busy, Flag::non);
    }
}

// At 73 ticks after the walk started, A is standing again with its phase reset. `stateStart` moves
// to that tick, so the next cycle counts from there.
TEST_F(MovementTest, WalkCycleEndsStandingAtT73) {
    platform.holdKey('l');
    pass();
    const int start = game.round.tick;
    while (game.round.tick - start < 73) pass();
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.fwdStep, 0);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
}

TEST_F(MovementTest, WalkResumedLateAtPhaseTwoMakesThreeColumnsInFourTicks) {
    // A is put at phase 2 with a start tick 100 ticks back, so every wait of the phase is long
    // over when the held key takes it up.
    game.A.fwdStep = 2;
    game.A.stateStart = game.round.tick - 100;
    platform.holdKey('l');
    const int from = game.A.posX;
    // These are the column offsets after each of four ticks: one step on each of the first two
    // ticks, none on the third, one on the fourth.
    const int expected[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        pass();
        EXPECT_EQ(game.A.posX, from + expected[i]) << "tick " << i;
    }
    EXPECT_EQ(game.A.fwdStep, 1);
}

TEST_F(MovementTest, WalkResumedCountsFromTheLastStartTick) {
    // A forward walk at phase 2, taken up just after a backward walk began,
    // waits until t > 36 of that backward walk.
    game.A.fwdStep = 2;
    platform.holdKey('j');
    // One tick of 'j' starts a backward walk, and that tick becomes A's `stateStart`.
    pass();
    const int start = game.A.stateStart;
    platform.releaseAllKeys();
    platform.holdKey('l');
    const int from = game.A.posX;
    // Until 36 ticks have passed since that start, A stays in the second forward phase without
    // moving.
    while (game.round.tick - start < 36) {
        pass();
        ASSERT_EQ(game.A.posX, from);
        ASSERT_EQ(game.A.state, State::avance2);
    }
    // At t = 37 the forward walk takes its step.
    pass();
    EXPECT_EQ(game.A.posX, from + 1);
}

TEST_F(MovementTest, OneNeutralTickEndsTheWalkPhase) {
    platform.holdKey('l');
    // 25 ticks into the walk is past the step ticks 0 and 19, which puts A in phase 2.
    passes(25);
    EXPECT_EQ(game.A.fwdStep, 2);
    platform.releaseAllKeys();
    // A single tick with no key held is enough to drop the phase back to 0.
    pass();
    EXPECT_EQ(game.A.fwdStep, 0);
    EXPECT_EQ(game.A.state, State::debout);
}

// Attack with forward held on the walk's first tick starts `devant` at once. A is busy and its
// start tick is the current one.
TEST_F(MovementTest, AttackWithForwardStartsTheBodyChopOnlyWhenTheWalkStarts) {
    platform.holdKey('l');
    platform.holdKey(key::space);
    pass();
    EXPECT_EQ(game.A.state, State::devant);
    EXPECT_EQ(game.A.busy, Flag::oui);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
}

// After a time-up with the fighters passed, A walks off to the right edge
// behind it: a held attack waits there too, or every step would become a
// flying neck chop carrying it away from that edge.
TEST_F(MovementTest, AttackDuringAnInverseTimeUpExitIsHeldBack) {
    startRound(Mode::vs, 25, 10);
    setOrientation(Orientation::inverse);
    // The round is in its time-up exit and A is on its exit walk, with the fighters passed, since
    // the orientation is inverse.
    game.round.timeUpExit = Flag::oui;
    game.A.exitWalk = Flag::oui;
    platform.holdKey(key::space);
    pass();
    // A steps back even with the attack held, and 30 ticks later it is in the second back phase,
    // to the right of where it began.
    EXPECT_EQ(game.A.state, State::reculeR);
    passes(29);
    EXPECT_EQ(game.A.state, State::recule2R);
    EXPECT_GT(game.A.posX, 25);
}

TEST_F(MovementTest, AttackDuringANormalExitWalkIsHeldBack) {
    // With only A's exit walk set, the held attack is kept back in the same way, and A walks
    // instead of chopping.
    game.A.exitWalk = Flag::oui;
    platform.holdKey(key::space);
    passes(30);
    EXPECT_EQ(game.A.state, State::recule2);
}

TEST_F(MovementTest, AttackWithNoDirectionDoesNothing) {
    platform.holdKey(key::space);
    // With no direction held, the attack does nothing for three ticks: A stays standing and free.
    passes(3);
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.busy, Flag::non);
}

// --- standing and idle --------------------------------------------------------------

TEST_F(MovementTest, StandingPutsTheRestPostureBack) {
    // A's blade, legs row and neck flag, and B's head column, are moved off their rest values, so
    // the single pass below has to put each one back.
    game.A.blade = {3, 20};
    game.A.legs.row = 18;
    game.A.decapitable = Flag::non;
    game.B.head.col = 0;
    pass();
    EXPECT_EQ(game.A.blade.col, 10);
    EXPECT_EQ(game.A.blade.row, 14);
    EXPECT_EQ(game.A.legs.row, 20);
    EXPECT_EQ(game.A.decapitable, Flag::oui);
    EXPECT_EQ(game.A.head.col, 14);
    EXPECT_EQ(game.A.sprite, Frame::debout);
    // B faces left: zones on its own column, blade four columns behind.
    EXPECT_EQ(game.B.head.col, 25);
    EXPECT_EQ(game.B.legs.col, 25);
    EXPECT_EQ(game.B.blade.col, 29);
}

// 499 neutral ticks leave A standing, and the 500th starts the busy idle fidget.
TEST_F(MovementTest, IdleFidgetAfterMoreThan500NeutralTicks) {
    passes(499);
    EXPECT_EQ(game.A.state, State::debout);
    pass();
    EXPECT_EQ(game.A.state, State::attente);
    EXPECT_EQ(game.A.busy, Flag::oui);

    // Input is ignored until the fidget ends.
    platform.holdKey('l');
    const int from = game.A.posX;
    struct Shown {
        int from, to;
        Frame frame;
    };
    // These are the frames by tick since the fidget began: standing for 15 ticks, then attente1,
    // attente2, attente3 and attente2 for 15 ticks each, and attente1 for the last 25.
    const Shown timeline[] = {{1, 15, Frame::debout},    {16, 30, Frame::attente1}, {31, 45, Frame::attente2},
                              {46, 60, Frame::attente3}, {61, 75, Frame::attente2}, {76, 100, Frame::attente1}};
    for (const Shown& s : timeline) {
        for (int t = s.from; t <= s.to; ++t) {
            pass();
            ASSERT_EQ(game.A.sprite, s.frame) << "t = " << t;
        }
    }
    // At t = 101 A stands again with the idle count at 1, but the fidget's last frame is still
    // shown and the held key has not yet moved it.
    pass();  // t = 101
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.busy, Flag::non);
    EXPECT_EQ(game.A.idleTicks, 1);
    EXPECT_EQ(game.A.sprite, Frame::attente1);
    EXPECT_EQ(game.A.posX, from);
    // On the tick after that, the key held since the fidget began steps A one column.
    pass();
    EXPECT_EQ(game.A.posX, from + 1);
}

// One tick of a held direction restarts the count: after it, 499 neutral ticks still leave A
// standing and the 500th starts the fidget.
TEST_F(MovementTest, IdleCountStartsAgainAfterAHeldDirection) {
    passes(400);
    platform.holdKey('l');
    pass();
    platform.releaseAllKeys();
    passes(499);
    EXPECT_EQ(game.A.state, State::debout);
    pass();
    EXPECT_EQ(game.A.state, State::attente);
}

// B's pause starts one tick ahead, so after the first pass the tick count since it equals `t`. B
// is still busy through t = 40; at t = 41 solo frees it and vs keeps it busy.
TEST_F(MovementTest, OpponentsStandingPauseEndsAtT41InSoloOnly) {
    for (Mode mode : {Mode::solo, Mode::vs}) {
        SCOPED_TRACE(text(mode));
        startRound(mode);
        game.B.busy = Flag::oui;
        game.B.stateStart = game.round.tick + 1;
        for (int t = 0; t <= 40; ++t) {
            pass();
            ASSERT_EQ(game.B.busy, Flag::oui) << "t = " << t;
        }
        pass();
        EXPECT_EQ(game.B.busy, mode == Mode::solo ? Flag::non : Flag::oui);
    }
}

// In the princess scene B is shown with the `velianne` frame and cannot be beheaded, while A still
// stands as usual.
TEST_F(MovementTest, PrincessStandsAsTheUncuttableVelianne) {
    game.match.princessScene = Flag::oui;
    pass();
    EXPECT_EQ(game.B.sprite, Frame::velianne);
    EXPECT_EQ(game.B.decapitable, Flag::non);
    EXPECT_EQ(game.A.sprite, Frame::debout);
}

// --- jump -------------------------------------------------------------------------------

TEST_F(MovementTest, JumpFramesNeckAndLegs) {
    // One tick of 'i' starts the jump, and its start tick is taken as t = 0.
    platform.holdKey('i');
    pass();
    platform.releaseAllKeys();
    const int start = game.A.stateStart;
    const int col = game.A.posX;
    struct Window {
        int from, to;
        Frame frame;
        Flag decapitable;
        int bodyCol, legsCol;  // offsets from the column
    };
    // The jump's windows: legs move in at t = 6, the body follows from t = 26 to 60, and the neck
    // can be cut again from t = 61 to 80. The standing frame comes back at t = 81, but the state
    // and the busy flag wait until t = 91.
    const Window windows[] = {
        {0, 5, Frame::saut1, Flag::non, 4, 4},     {6, 25, Frame::saut1, Flag::non, 4, 1},
        {26, 60, Frame::saut2, Flag::non, 1, 1},   {61, 80, Frame::saut1, Flag::oui, 4, 1},
        {81, 91, Frame::debout, Flag::non, 4, 4},
    };
    for (const Window& w : windows) {
        for (int t = w.from; t <= w.to; ++t) {
            if (t > 0) pass();
            ASSERT_EQ(game.round.tick - start, t);
            ASSERT_EQ(game.A.sprite, w.frame) << "t = " << t;
            ASSERT_EQ(game.A.decapitable, w.decapitable) << "t = " << t;
            ASSERT_EQ(game.A.body.col, col + w.bodyCol) << "t = " << t;
            ASSERT_EQ(game.A.legs.col, col + w.legsCol) << "t = " << t;
            // The legs stay on row 18 and the column never changes, throughout the jump and after
            // it.
            ASSERT_EQ(game.A.legs.row, 18) << "t = " << t;
            ASSERT_EQ(game.A.posX, col);
            ASSERT_EQ(game.A.state, t < 91 ? State::saute : State::debout) << "t = " << t;
            ASSERT_EQ(game.A.busy, t < 91 ? Flag::oui : Flag::non) << "t = " << t;
        }
    }
}

// At t = 30 B's body is three columns in and its head is on its own column: mirrored, next to A's
// body one column in at the same point.
TEST_F(MovementTest, FighterBJumpsWithMirroredColumns) {
    platform.holdKey(key::up);
    pass();
    platform.releaseAllKeys();
    passes(30);
    EXPECT_EQ(game.B.sprite, Frame::saut2);
    EXPECT_EQ(game.B.body.col, game.B.posX + 3);
    EXPECT_EQ(game.B.head.col, game.B.posX);
    EXPECT_EQ(game.B.blade.col, game.B.posX + 4);
}

// Up and attack held together on one tick start the neck chop instead of the jump, with this tick
// as its start.
TEST_F(MovementTest, UpAndAttackTogetherStartTheNeckChopFromTheJump) {
    platform.holdKey('i');
    platform.holdKey(key::space);
    pass();
    EXPECT_EQ(game.A.state, State::cou);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
    // The neck chop's handler runs in the same tick and puts the legs back
    // on their floor row.
    EXPECT_EQ(game.A.legs.row, 20);
    EXPECT_EQ(game.A.decapitable, Flag::non);
    EXPECT_EQ(game.A.sprite, Frame::saut1);
}

TEST_F(MovementTest, AttackPressedDuringAJumpChangesNothing) {
    platform.holdKey('i');
    pass();
    platform.releaseAllKeys();
    platform.holdKey(key::space);
    // An attack held through the jump's 91 ticks does not replace it: A lands standing.
    passes(91);
    EXPECT_EQ(game.A.state, State::debout);
}

// --- crouch ------------------------------------------------------------------------------

TEST_F(MovementTest, CrouchDownHoldAndStandUp) {
    // Going down shows `assis1` and keeps A busy through t = 21, one tick longer than the `assis`
    // state lasts. After that the crouch is held with `assis2`.
    platform.holdKey('k');
    pass();
    const int start = game.A.stateStart;
    const int col = game.A.posX;
    for (int t = 0; t <= 30; ++t) {
        if (t > 0) pass();
        ASSERT_EQ(game.round.tick - start, t);
        const State state = t <= 20 ? State::assis : State::assis2;
        ASSERT_EQ(game.A.state, state) << "t = " << t;
        ASSERT_EQ(game.A.sprite, t <= 21 ? Frame::assis1 : Frame::assis2) << "t = " << t;
        ASSERT_EQ(game.A.busy, t <= 21 ? Flag::oui : Flag::non) << "t = " << t;
    }
    // Upper zones on the back edge, legs on the front edge.
    EXPECT_EQ(game.A.head.col, col);
    EXPECT_EQ(game.A.body.col, col);
    EXPECT_EQ(game.A.legs.col, col + 4);
    EXPECT_EQ(game.A.crouchHeld, Flag::oui);
    EXPECT_EQ(game.A.stateStart, start);

    // Letting go starts `releve` this tick, shown with `assis1`, for 20 ticks. On the 21st A
    // stands and is free.
    platform.releaseAllKeys();
    pass();
    EXPECT_EQ(game.A.state, State::releve);
    EXPECT_EQ(game.A.crouchHeld, Flag::non);
    const int up = game.A.stateStart;
    EXPECT_EQ(up, game.round.tick);
    while (game.round.tick - up < 20) {
        pass();
        ASSERT_EQ(game.A.state, State::releve);
        ASSERT_EQ(game.A.sprite, Frame::assis1);
    }
    pass();
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.busy, Flag::non);
}

TEST_F(MovementTest, HeldCrouchFromAnEarlierRoundGoesStraightDown) {
    // When `crouchHeld` is already set, the key skips the way down: A shows `assis2` at once and
    // is not busy.
    game.A.crouchHeld = Flag::oui;
    platform.holdKey('k');
    pass();
    EXPECT_EQ(game.A.state, State::assis2);
    EXPECT_EQ(game.A.sprite, Frame::assis2);
    EXPECT_EQ(game.A.busy, Flag::non);
}

// In the held crouch, adding the attack on the next tick starts the leg chop.
TEST_F(MovementTest, AttackInTheHeldCrouchStartsTheLegChop) {
    game.A.crouchHeld = Flag::oui;
    platform.holdKey('k');
    pass();
    platform.holdKey(key::space);
    pass();
    EXPECT_EQ(game.A.state, State::genou);
    EXPECT_EQ(game.A.busy, Flag::oui);
}

// With B's crouch already held, down and the right shift key on one tick start the leg chop on
// that tick.
TEST_F(MovementTest, PlayerTwosDownAndAttackIsTheLegChopAtOnce) {
    game.B.crouchHeld = Flag::oui;
    platform.holdKey(key::down);
    platform.holdKey(key::rightShift);
    pass();
    EXPECT_EQ(game.B.state, State::genou);
    EXPECT_EQ(game.B.stateStart, game.round.tick);
}

// In vs the first pass frees B at once; in solo B stays busy through t = 40 and is freed at t =
// 41, still showing `assis2`.
TEST_F(MovementTest, OpponentsHeldCrouchStaysBusyUntilT41InSolo) {
    for (Mode mode : {Mode::solo, Mode::vs}) {
        SCOPED_TRACE(text(mode));
        startRound(mode);
        game.B.state = State::assis2;
        game.B.busy = Flag::oui;
        game.B.stateStart = game.round.tick + 1;
        pass();
        EXPECT_EQ(game.B.busy, mode == Mode::solo ? Flag::oui : Flag::non);
        if (mode == Mode::vs) continue;
        passes(40);  // t = 40
        EXPECT_EQ(game.B.busy, Flag::oui);
        pass();
        EXPECT_EQ(game.B.busy, Flag::non);
        EXPECT_EQ(game.B.sprite, Frame::assis2);
    }
}

}  // namespace
}  // namespace korvell
