// The computer opponent inside fighter B's update: what B's steps and
// handlers make of each hand-back over a run of ticks. Fighter A is posed by
// hand and its own update does not run, so only B's part of each pass is
// driven, from B's busy gate to the end of its update.

#include "opponent/OpponentFixture.h"

namespace korvell {
namespace {

using namespace opponent;

class OpponentStepsTest : public OpponentFixture {
protected:
    // One tick of fighter B's update, without its hit test and the spacing.
    void bPass() {
        ++game.round.tick;
        Entry e = Entry::FighterBBusyGate;
        while (e != Entry::FighterBUpdateEnd) e = runEntry(game, e);
    }
    int tB() const { return t(game.B); }
};

TEST_F(OpponentStepsTest, StandingPauseKeepsTheOpponentOutForFortyOneTicks) {
    pose({.d = 8, .aiStep = 1}, Orientation::normal);
    bPass();
    const int pauseStart = game.round.tick;
    EXPECT_EQ(game.B.state, State::debout);
    EXPECT_EQ(game.B.stateStart, pauseStart);
    EXPECT_EQ(game.ai.aiStep, 2);
    while (tB() < 40) {
        bPass();
        ASSERT_EQ(game.B.busy, Flag::oui) << "t = " << tB();
        ASSERT_EQ(game.ai.aiStep, 2);
    }
    bPass();  // t = 41: the standing handler lets go
    EXPECT_EQ(game.B.busy, Flag::non);
    EXPECT_EQ(game.B.state, State::debout);
    EXPECT_EQ(game.ai.aiStep, 2);
    bPass();  // the opponent decides again: the web spin
    EXPECT_EQ(game.B.state, State::araignee);
    EXPECT_EQ(game.B.stateStart, game.round.tick);
    EXPECT_EQ(game.ai.aiStep, 3);
}

TEST_F(OpponentStepsTest, CrouchingPauseHoldsTheCrouchUntilT41) {
    pose({.d = 6, .aiStep = 4}, Orientation::inverse);
    bPass();
    EXPECT_EQ(game.B.state, State::assis2R);
    EXPECT_EQ(game.B.sprite, Frame::assis2R);
    while (tB() < 41) {
        ASSERT_EQ(game.B.busy, Flag::oui) << "t = " << tB();
        bPass();
    }
    EXPECT_EQ(game.B.busy, Flag::non);
    EXPECT_EQ(game.B.state, State::assis2R);
    bPass();  // the close sequence goes on from the crouch: the leg chop
    EXPECT_EQ(game.B.state, State::genouR);
    EXPECT_EQ(game.ai.aiStep, 6);
}

TEST_F(OpponentStepsTest, BodyGuardHeldOnlyWhileTheFlyingNeckChopLasts) {
    pose({.guardian = 3, .d = 10, .a = State::decapite, .aBusy = Flag::oui}, Orientation::normal);
    for (int i = 0; i < 3; ++i) {
        bPass();
        EXPECT_EQ(game.B.state, State::protegeD);
        EXPECT_EQ(game.B.sprite, Frame::protegeD);
        EXPECT_EQ(game.B.stateStart, game.round.tick);
        EXPECT_EQ(game.B.busy, Flag::non);
    }
    // A lands standing at the edge of reach: no rule, B stands.
    game.A.state = State::debout;
    game.A.busy = Flag::non;
    game.B.posX = game.A.posX + 9;
    bPass();
    EXPECT_EQ(game.B.state, State::debout);
    EXPECT_EQ(game.B.busy, Flag::non);
}

TEST_F(OpponentStepsTest, HeldCrouchWithNoRuleAfterwardsStandsUp) {
    pose({.guardian = 3, .d = 9, .a = State::decapite, .aBusy = Flag::oui, .neckHits = 3}, Orientation::normal);
    bPass();
    EXPECT_EQ(game.B.state, State::assis2);
    EXPECT_EQ(game.B.stateStart, bStartBefore);
    EXPECT_EQ(game.B.busy, Flag::non);
    game.A.state = State::debout;
    game.A.busy = Flag::non;
    bPass();
    EXPECT_EQ(game.B.state, State::releve);
    EXPECT_EQ(game.B.stateStart, game.round.tick);
    EXPECT_EQ(game.B.busy, Flag::oui);
}

TEST_F(OpponentStepsTest, WalkStepsTowardAInEitherOrientation) {
    for (Orientation o : {Orientation::normal, Orientation::inverse}) {
        SCOPED_TRACE(text(o));
        const bool inverse = o == Orientation::inverse;
        pose({.d = 11}, o);
        game.B.state = inverse ? State::deboutR : State::debout;
        const int from = game.B.posX;
        bPass();
        EXPECT_EQ(game.B.state, inverse ? State::avanceR : State::avance);
        EXPECT_EQ(game.B.posX, from + (inverse ? 1 : -1));
        EXPECT_EQ(game.B.busy, Flag::non);
    }
}

// A hold between two walking ticks leaves the walk's phase alone, so the
// walk goes on where it stood.
TEST_F(OpponentStepsTest, WalkResumesAtItsPhaseAfterAHold) {
    pose({.d = 12, .a = State::avance1, .aWord = Direction::droite}, Orientation::normal);
    game.B.state = State::debout;
    bPass();
    EXPECT_EQ(game.B.state, State::avance);
    while (game.B.fwdStep < 2) bPass();
    const int phase = game.B.fwdStep;
    const int column = game.B.posX;

    game.A.state = State::recule1;
    game.A.direction = Direction::gauche;
    bPass();
    EXPECT_EQ(game.B.state, State::debout);
    EXPECT_EQ(game.B.busy, Flag::non);
    EXPECT_EQ(game.B.fwdStep, phase);
    EXPECT_EQ(game.B.posX, column);

    game.A.state = State::avance2;
    game.A.direction = Direction::droite;
    bPass();
    EXPECT_EQ(game.B.state, State::avance2);
}

}  // namespace
}  // namespace korvell
