// The end of a round: the pauses and the 112-tick wait, the progression of a
// solo game and of a two-player pair, the time-up replay, the time bonus and
// the round timer.
#include "LoopFixture.h"
#include "game/RoundFlow.h"

namespace korvell::looptest {
namespace {

// Puts a round straight into one of its ending states, then drives it with pass and passes.
class RoundEnd : public LoopFixture {
protected:
    // Both fighters at their edges after a kill: the winner walked off, the
    // loser's body lies at the right edge, fallen long ago (a fresh "mort"
    // would name the winner again, with a fresh start tick).
    void wonByA() {
        game.round.entranceWalk = Flag::non;
        game.A.state = State::debout;
        game.B.state = State::mort;
        game.B.stateStart = -1000;
        game.B.busy = Flag::oui;
        game.A.exitWalk = Flag::oui;
        // The winner stands at column 1 and the body at column 37. The TimeBonus tests also treat
        // a body at 37 as lying at the edge.
        game.A.posX = 1;
        game.B.posX = 37;
    }
    // A two-player round on "trone" whose timer has run out: both fighters
    // walk off towards their own edges from the given columns.
    void timeUpOnTrone(Orientation orientation, int posXA, int posXB) {
        startVersus(Stage::trone);
        game.round.entranceWalk = Flag::non;
        game.round.orientation = orientation;
        // The timeout flag and both exit walks are raised together, as runRoundTimer does when the
        // timer runs out (see LosesAUnitEvery101TicksAndRunsOutAt6162).
        game.round.timeUpExit = game.A.exitWalk = game.B.exitWalk = Flag::oui;
        game.round.roundTimer = 0;
        game.A.posX = posXA;
        game.B.posX = posXB;
    }
    // Mirror of wonByA with A dead. A's stateStart is left as it is, and both fighters sit at
    // column 37.
    void wonByB() {
        game.round.entranceWalk = Flag::non;
        game.A.state = State::mort;
        game.A.busy = Flag::oui;
        game.B.state = State::debout;
        game.B.exitWalk = Flag::oui;
        game.A.posX = 37;
        game.B.posX = 37;
    }

    // Passes until one leaves for the round set-up (which is not run): the
    // one-second pauses each pass made, in order.
    std::vector<int> pausesPerPassUntilSetUp(int limit = 400) {
        std::vector<int> pauses;
        for (int i = 0; i < limit; ++i) {
            // Pauses are counted as the growth of the waitSeconds log over one pass, so an entry
            // of 1 means one call in that pass.
            const auto before = platform.calls("waitSeconds").size();
            const Entry next = pass();
            pauses.push_back(static_cast<int>(platform.calls("waitSeconds").size() - before));
            // The pass that leaves for the set-up is still counted. The limit only stops a round
            // that never ends.
            if (next == Entry::RoundSetup) break;
        }
        return pauses;
    }
    static std::vector<int> pausesAt(std::initializer_list<int> at, int passes) {
        // For example, pausesAt({0, 113}, 114) gives 114 zeros with a 1 at indexes 0 and 113.
        std::vector<int> v(static_cast<std::size_t>(passes), 0);
        for (int i : at) v[static_cast<std::size_t>(i)] = 1;
        return v;
    }
};

TEST_F(RoundEnd, AWonSoloRoundTakesOnePause112TicksAndOnePause) {
    startSolo();
    wonByA();
    // p is the tick of the first pass. A pause on pass 0, 112 waiting passes and a pause on pass
    // 113 make 114 passes, so the tick ends 113 past p. Winning then moves the solo game on to
    // guardian 1 on "arene".
    const int p = game.round.tick + 1;
    EXPECT_EQ(pausesPerPassUntilSetUp(), pausesAt({0, 113}, 114));
    EXPECT_EQ(game.round.tick, p + 113);
    EXPECT_EQ(game.match.opponentNumber, 1);
    EXPECT_EQ(game.match.stage, Stage::arene);
}

TEST_F(RoundEnd, TheWaitRunsFromAsHandlersAndEndsAfter112Ticks) {
    startSolo();
    wonByA();
    // The first pass starts the wait and sets A's stateStart to that tick, so the wait's age is
    // measured from it.
    pass();
    ASSERT_EQ(game.round.roundEndWait, Flag::oui);
    EXPECT_EQ(game.A.stateStart, game.round.tick) << "fighter A's start tick times the wait";
    passes(111);  // t = 111
    // ran[0] is always FramePass, so ran[1] is the first step the pass took after it.
    EXPECT_EQ(ran[1], Entry::FighterAStateDispatch) << "passes of the wait start at A's handlers";
    EXPECT_EQ(game.round.roundEndWait, Flag::oui);
    pass();  // t = 112
    EXPECT_EQ(game.round.roundEndWait, Flag::non);
    EXPECT_EQ(game.round.roundEndDone, Flag::oui);
}

TEST(RoundEndWait, PutsTheWinnerAtItsEdgeFromTick111OfTheWait) {
    struct Case {
        State stateA, stateB;
        int t;
        int posXA, posXB;
    };
    // The winner is moved to its edge (A to 1, B to 39) only from age 111 on, and only when the
    // other fighter is in one of the dead states listed. With "mort" at 110 and "tombe1" at 111,
    // nothing moves.
    const Case cases[] = {
        {State::debout, State::mort, 110, 5, 30},       {State::debout, State::mortR, 111, 1, 30},
        {State::debout, State::mortdecap, 112, 1, 30},  {State::mortdecapR, State::debout, 111, 5, 39},
        {State::mort, State::debout, 110, 5, 30},       {State::debout, State::tombe1, 111, 5, 30},
    };
    HeadlessPlatform platform{""};
    for (const Case& c : cases) {
        // The platform is shared, but each case builds a new Game, so no state carries over
        // between cases.
        Game game{platform};
        game.A.state = c.stateA;
        game.B.state = c.stateB;
        game.A.posX = 5;
        game.B.posX = 30;
        game.round.roundEndWait = Flag::oui;
        game.A.stateStart = 1000;
        // With stateStart at 1000, this makes the wait's age exactly t.
        game.round.tick = 1000 + c.t;
        runRoundEndWait(game);
        EXPECT_EQ(game.A.posX, c.posXA) << text(c.stateA) << " " << text(c.stateB) << " t=" << c.t;
        EXPECT_EQ(game.B.posX, c.posXB) << text(c.stateA) << " " << text(c.stateB) << " t=" << c.t;
        // roundEndDone is touched only once the age passes 111. Otherwise it keeps its unset
        // value.
        EXPECT_EQ(game.round.roundEndDone, c.t > 111 ? Flag::oui : Flag::unset);
    }
}

TEST_F(RoundEnd, SoloProgressionAlternatesTroneAndArene) {
    startSolo();
    // Guardians on even numbers fight on "trone" and odd ones on "arene". After guardian 6 is
    // beaten, the game stands at guardian 7 on "arene".
    for (int guardian = 0; guardian < 7; ++guardian) {
        SCOPED_TRACE(guardian);
        EXPECT_EQ(game.match.stage, guardian % 2 == 0 ? Stage::trone : Stage::arene);
        EXPECT_EQ(game.match.opponentNumber, guardian);
        game.match.scoreA = 1000;
        wonByA();
        pausesPerPassUntilSetUp();
        // The helper stops before the set-up, so it is run here before the next guardian is
        // checked.
        runEntry(game, Entry::RoundSetup);
        EXPECT_EQ(game.match.scoreA, 1000) << "a won round keeps the scores";
    }
    EXPECT_EQ(game.match.stage, Stage::arene);
    EXPECT_EQ(game.match.opponentNumber, 7);
}

TEST_F(RoundEnd, BeatingTheEighthGuardianStartsTheSorcererRoundAfterOnePause) {
    startSolo();
    game.match.stage = Stage::arene;
    game.match.opponentNumber = 7;
    wonByA();
    game.A.energy = 5;
    const int tick = game.round.tick;
    const auto before = platform.calls("waitSeconds").size();
    // Beating guardian 7 does not go to the set-up. The pass comes back to FramePass after one
    // pause and puts B in the sorcerer state from the next tick, while the energies and the tick
    // counter carry on.
    EXPECT_EQ(pass(), Entry::FramePass);
    EXPECT_EQ(platform.calls("waitSeconds").size(), before + 1);
    EXPECT_EQ(ran[1], Entry::FighterAStateDispatch);
    EXPECT_EQ(game.match.sorcererState, SorcererState::oui);
    EXPECT_EQ(game.match.opponentNumber, 7);
    EXPECT_EQ(game.match.stage, Stage::arene);
    EXPECT_EQ(game.B.state, State::sorcier);
    EXPECT_EQ(game.B.stateStart, tick + 1);
    EXPECT_EQ(game.A.enterFromLeft, Flag::oui);
    EXPECT_EQ(game.A.exitWalk, Flag::non);
    EXPECT_EQ(game.A.energy, 5) << "the energies run on";
    EXPECT_EQ(game.round.tick, tick + 1) << "the tick counter runs on";
    EXPECT_EQ(game.gnome.postRoundActive, Flag::non);
}

TEST_F(RoundEnd, ASoloLossOnTroneRestartsAfterOnePause) {
    startSolo();
    game.match.scoreA = 2000;
    game.match.scoreB = 500;
    wonByB();
    // A loss on "trone" takes a single paused pass. It then restarts the solo game at guardian 0
    // with both scores at 0.
    EXPECT_EQ(pausesPerPassUntilSetUp(), pausesAt({0}, 1));
    EXPECT_EQ(game.match.opponentNumber, 0);
    EXPECT_EQ(game.match.stage, Stage::trone);
    EXPECT_EQ(game.match.scoreA, 0);
    EXPECT_EQ(game.match.scoreB, 0);
}

TEST_F(RoundEnd, ASoloLossOnAreneRestartsOnTroneAfterTheFullWait) {
    startSolo();
    game.match.stage = Stage::arene;
    game.match.opponentNumber = 3;
    game.match.scoreA = 2000;
    wonByB();
    // A loss on "arene" takes the same 114 passes as a won round before it restarts on "trone"
    // with the score cleared.
    EXPECT_EQ(pausesPerPassUntilSetUp(), pausesAt({0, 113}, 114));
    EXPECT_EQ(game.match.opponentNumber, 0);
    EXPECT_EQ(game.match.stage, Stage::trone);
    EXPECT_EQ(game.match.scoreA, 0);
}

TEST_F(RoundEnd, ATwoPlayerGameAlternatesTheStagesOfItsPair) {
    const std::pair<Stage, Stage> pairs[] = {
        {Stage::plaine, Stage::foret}, {Stage::foret, Stage::plaine},
        {Stage::trone, Stage::arene},  {Stage::arene, Stage::trone}};
    for (auto [from, to] : pairs) {
        SCOPED_TRACE(text(from));
        // startVersus resets the game on every loop, and the stage is then overwritten with the
        // case's starting stage.
        startVersus(Stage::plaine);
        game.match.stage = from;
        game.round.roundTimer = 12;
        game.match.scoreB = 750;
        wonByB();
        // Each stage goes to its partner, the timer goes back from 12 to 60, and the winner's
        // score is kept.
        EXPECT_EQ(pausesPerPassUntilSetUp(), pausesAt({0, 113}, 114));
        EXPECT_EQ(game.match.stage, to);
        EXPECT_EQ(game.round.roundTimer, 60);
        EXPECT_EQ(game.match.scoreB, 750);
    }
}

TEST_F(RoundEnd, ATimeUpIsFoughtAgainOnTheSameStageAfterOnePause) {
    struct Case {
        Orientation orientation;
        int posXA, posXB;
    };
    // In "inverse" the edges swap, so A is done at 37 and B at 1.
    for (const Case c : {Case{Orientation::normal, 1, 37}, Case{Orientation::inverse, 37, 1}}) {
        timeUpOnTrone(c.orientation, c.posXA, c.posXB);
        EXPECT_EQ(pausesPerPassUntilSetUp(), pausesAt({0}, 1));
        EXPECT_EQ(game.match.stage, Stage::trone);
        EXPECT_EQ(game.round.roundTimer, 60);
    }
    // Still walking: A's part starts at its input reader.
    startVersus(Stage::trone);
    game.round.timeUpExit = game.A.exitWalk = game.B.exitWalk = Flag::oui;
    game.round.orientation = Orientation::inverse;
    // A stands one column short of its edge at 37, so the pass stays in the loop and goes on to
    // A's input reader.
    game.A.posX = 36;
    game.B.posX = 1;
    EXPECT_EQ(runEntry(game, Entry::FramePass), Entry::FighterAInput);
}

// After a knock-out in "inverse", the winner's exit walk turns it to the
// "normal" words with its blade still on the neck row, and the body's zones
// lie where it fell, under that blade: the body takes no blow.
TEST_F(RoundEnd, TheWinnersExitWalkDoesNotHitTheBodyAgain) {
    startSolo();
    game.round.entranceWalk = Flag::non;
    game.round.orientation = Orientation::inverse;
    game.A.state = State::vainqueurKOR;
    game.A.posX = 31;
    game.A.blade = {35, 16};
    game.A.exitWalk = Flag::oui;
    game.B.state = State::mortR;
    game.B.busy = Flag::oui;
    game.B.energy = 0;
    // B fell 500 ticks before the current tick.
    game.B.stateStart = game.round.tick - 500;
    game.B.posX = 38;
    for (BodyZone* zone : {&game.B.head, &game.B.neck, &game.B.body, &game.B.legs}) zone->col = 28;
    // The gnome is already active at x 350, so its post-round part runs during these passes too.
    game.gnome.postRoundActive = Flag::oui;
    game.gnome.gnomeX = 350;
    const int scoreA = game.match.scoreA;
    // Up to 50 passes while the loop keeps returning FramePass. The body must stay "mortR" at 0
    // energy and A's score must not change.
    for (int i = 0; i < 50 && pass() == Entry::FramePass; ++i) {
        ASSERT_EQ(game.B.state, State::mortR) << "pass " << i;
        ASSERT_EQ(game.B.energy, 0) << "pass " << i;
        ASSERT_EQ(game.match.scoreA, scoreA) << "pass " << i;
    }
}

// Both players holding the attack through a time-up: the walks to the edges
// start no attack in either orientation, and the round is fought again.
TEST_F(RoundEnd, AHeldAttackDoesNotHoldUpATimeUp) {
    struct Case {
        Orientation orientation;
        int posXA, posXB;
    };
    for (const Case c : {Case{Orientation::normal, 15, 22}, Case{Orientation::inverse, 22, 15}}) {
        SCOPED_TRACE(text(c.orientation));
        timeUpOnTrone(c.orientation, c.posXA, c.posXB);
        // These are the two keys that these tests hold down as the attack.
        platform.holdKey(key::space);
        platform.holdKey(key::rightShift);
        int passes = 0;
        for (; passes < 400 && pass() != Entry::RoundSetup; ++passes) {
            for (const Fighter* f : {&game.A, &game.B}) {
                ASSERT_FALSE(f->state == State::decapite || f->state == State::decapiteR || f->state == State::devant ||
                             f->state == State::devantR)
                    << text(f->state) << " at pass " << passes;
            }
        }
        EXPECT_LT(passes, 400) << "the round was never set up again";
        // The fixture's platform is shared by both cases, so the held keys are released before the
        // next case starts.
        platform.releaseAllKeys();
    }
}

// The entrance walk holds a held attack back too, in both orientations.
TEST_F(RoundEnd, AHeldAttackWaitsForTheEntranceWalkToEnd) {
    for (const Orientation o : {Orientation::normal, Orientation::inverse}) {
        SCOPED_TRACE(text(o));
        startVersus(Stage::trone);
        game.round.orientation = o;
        ASSERT_EQ(game.round.entranceWalk, Flag::oui);
        platform.holdKey(key::space);
        platform.holdKey(key::rightShift);
        // The loop stops as soon as the entrance walk ends. The check after it fails if that takes
        // 400 passes.
        for (int i = 0; i < 400 && game.round.entranceWalk == Flag::oui; ++i) {
            pass();
            for (const Fighter* f : {&game.A, &game.B}) {
                ASSERT_FALSE(f->state == State::devant || f->state == State::devantR || f->state == State::decapite ||
                             f->state == State::decapiteR)
                    << text(f->state) << " at pass " << i;
            }
        }
        EXPECT_EQ(game.round.entranceWalk, Flag::non);
        platform.releaseAllKeys();
    }
}

TEST(TimeBonus, TurnsTheTimerIntoTenPointsATickForTheWinner) {
    struct Case {
        int timer, points;
    };
    HeadlessPlatform platform{""};
    // Each point is worth 10 per timer unit except the last. Timer 60 gives 59 × 10 = 590 and
    // timer 2 gives 10, while timers 1 and 0 give nothing. The timer ends at 0 either way.
    for (const Case c : {Case{60, 590}, Case{2, 10}, Case{1, 0}, Case{0, 0}}) {
        Game game{platform};
        game.round.roundTimer = c.timer;
        // A's body at 37 lets B's exit walk start once the bonus is paid.
        game.A.posX = 37;  // the loser's body at the right edge
        for (int i = 0; i < 100; ++i) timeBonusStep(game, game.B);
        EXPECT_EQ(game.match.scoreB, c.points) << c.timer;
        EXPECT_EQ(game.match.scoreA, 0);
        EXPECT_EQ(game.round.roundTimer, 0);
        EXPECT_EQ(game.B.exitWalk, Flag::oui);
    }
}

TEST(TimeBonus, TheWinnerWalksOffOnceTheTimerIsOutAndTheBodyAtTheEdge) {
    HeadlessPlatform platform{""};
    Game game{platform};
    game.round.roundTimer = 3;
    game.B.posX = 30;
    game.A.busy = Flag::oui;
    // Timer 3 pays 20 over three steps. The exit walk does not start until B's body reaches 37,
    // and that last step adds no points and clears A's busy flag.
    timeBonusStep(game, game.A);
    timeBonusStep(game, game.A);
    timeBonusStep(game, game.A);
    EXPECT_EQ(game.match.scoreA, 20);
    EXPECT_EQ(game.A.exitWalk, Flag::unset) << "the body is not at the edge yet";
    game.B.posX = 37;
    timeBonusStep(game, game.A);
    EXPECT_EQ(game.match.scoreA, 20);
    EXPECT_EQ(game.A.exitWalk, Flag::oui);
    EXPECT_EQ(game.A.busy, Flag::non);
}

// The round timer, tick by tick, as the frame loop's drawing runs it before
// the HUD prints it.
class RoundTimer : public ::testing::Test {
protected:
    HeadlessPlatform platform{""};
    Game game{platform};

    void SetUp() override {
        game.round.tick = 2;
        // The timer's period is counted from lastTimerTick 1.
        game.round.lastTimerTick = 1;
    }
};

TEST_F(RoundTimer, LosesAUnitEvery101TicksAndRunsOutAt6162) {
    game.match.gameMode = Mode::vs;
    game.round.roundTimer = 60;
    // The tick is advanced one at a time, with runRoundTimer called on each tick as the frame loop
    // would.
    auto timerAt = [&](int tick) {
        while (game.round.tick < tick) {
            ++game.round.tick;
            runRoundTimer(game);
        }
        return game.round.roundTimer;
    };
    // A unit is lost each time the tick reaches 101 past the last one: 102 gives 59 and 5152 gives
    // 9. The timer reads 0 from 6061, but time only runs out at 6162, one full period later, which
    // raises the timeout flag and both exit walks.
    EXPECT_EQ(timerAt(101), 60);
    EXPECT_EQ(timerAt(102), 59);
    EXPECT_EQ(timerAt(51 * 101), 10);
    EXPECT_EQ(timerAt(51 * 101 + 1), 9);
    EXPECT_EQ(timerAt(60 * 101 + 1), 0);
    EXPECT_EQ(timerAt(61 * 101), 0);
    EXPECT_NE(game.round.timeUpExit, Flag::oui);
    timerAt(61 * 101 + 1);
    EXPECT_EQ(game.round.roundTimer, 0);
    EXPECT_EQ(game.round.timeUpExit, Flag::oui);
    EXPECT_EQ(game.A.exitWalk, Flag::oui);
    EXPECT_EQ(game.B.exitWalk, Flag::oui);
    EXPECT_EQ(game.A.busy, Flag::non);
}

TEST_F(RoundTimer, StandsStillWhileAFighterLiesDeadAndNeverRunsOutInSolo) {
    game.match.gameMode = Mode::vs;
    game.round.roundTimer = 30;
    game.B.state = State::mortdecap;
    game.round.tick = 500;
    // 499 ticks have passed since lastTimerTick, far more than a period, yet a fighter in
    // "mortdecap" keeps the timer at 30.
    runRoundTimer(game);
    EXPECT_EQ(game.round.roundTimer, 30);

    game.match.gameMode = Mode::solo;
    game.B.state = State::debout;
    game.round.roundTimer = 0;
    game.round.lastTimerTick = 1;
    // In solo, a timer already at 0 does not start a timeout.
    runRoundTimer(game);
    EXPECT_EQ(game.round.roundTimer, 0);
    EXPECT_NE(game.round.timeUpExit, Flag::oui);
}

}  // namespace
}  // namespace korvell::looptest
