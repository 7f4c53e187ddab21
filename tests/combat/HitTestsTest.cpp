// The hit tests: which zone a weapon point reaches, what the victim's state
// becomes, the points and the computer opponent's counts; the blocked blows;
// and, over whole ticks, which test sees which tick's blow.

#include <string>
#include <vector>

#include "combat/Attacks.h"
#include "combat/CombatSteps.h"
#include "fighter/FighterFixture.h"

namespace korvell {

namespace {

struct Outcome {
    int row;          // the weapon row: 15 head, 16 neck, 18 body, 20 legs
    State attacker;   // plain words
    State victim;
    State result;     // unset: no hit
    int points;
    int head, neck, legs;  // counts, when B is the victim
};

const Outcome outcomes[] = {
    {15, State::cou, State::debout, State::tombe, 0, 1, 0, 0},
    {15, State::front, State::protegeH, State::clingH, 0, 0, 0, 0},
    {15, State::front, State::protegeH1, State::tombe, 0, 1, 0, 0},  // not yet held
    {15, State::front, State::protegeD, State::tombe, 0, 1, 0, 0},
    {16, State::cou, State::debout, State::touche, 250, 0, 1, 0},
    {16, State::cou, State::protegeD, State::touche, 250, 0, 1, 0},  // the neck is never guarded
    {16, State::cou, State::protegeH, State::touche, 250, 0, 1, 0},
    {16, State::coupdetete, State::protegeD, State::tombe, 0, 0, 0, 0},
    {18, State::devant, State::debout, State::touche, 250, 0, 0, 0},
    {18, State::devant, State::protegeD, State::clingD, 0, 0, 0, 0},
    {18, State::devant, State::protegeD1, State::touche, 250, 0, 0, 0},
    {18, State::araignee, State::protegeD, State::tombe, 0, 0, 0, 0},
    {20, State::genou, State::debout, State::touche, 100, 0, 0, 1},
    {20, State::genou, State::protegeD, State::clingD, 0, 0, 0, 0},
    {20, State::coupdepied, State::debout, State::tombe, 0, 0, 0, 1},
    {20, State::coupdepied, State::protegeD, State::clingD, 0, 0, 0, 0},
    {20, State::rouladeAV, State::protegeD, State::tombe, 0, 0, 0, 0},
    {20, State::rouladeAV, State::debout, State::tombe, 0, 0, 0, 0},
    {17, State::devant, State::debout, State::unset, 0, 0, 0, 0},  // a row no zone has
};

struct Case {
    Who victim;
    bool r;
};
const Case cases[] = {{Who::B, false}, {Who::B, true}, {Who::A, false}, {Who::A, true}};

}  // namespace

class HitTestsTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        game.options.musicOn = Flag::non;
    }

    // The attacker on its own side, 6 columns from the victim, whose zones
    // stand on its front edge with their rows at rest; the attacker's weapon
    // point on `row`, `past` columns beyond the zones' column.
    void placeBlow(const Case& c, State attacker, State victim, int row, int past = 0) {
        game.round.orientation = c.r ? Orientation::inverse : Orientation::normal;
        const Side v(game, c.victim, c.r);
        const Side a(game, otherOf(c.victim), c.r);
        a.me.posX = 15;
        v.me.posX = 15 + 6 * a.forward();
        v.placeZones(Side::frontEdge);
        a.me.blade = {v.front() + past * a.forward(), row};
        a.me.state = a.word(attacker);
        v.me.state = v.word(victim);
        v.me.stateStart = 7;
        v.me.busy = Flag::non;
    }

    // A round from the start: scores and counts at zero.
    void freshRound() {
        startRound(Mode::vs);
        game.match.scoreA = game.match.scoreB = 0;
        game.ai = {};
    }

    Entry hitTest(Who victim) {
        return runEntry(game, victim == Who::A ? Entry::FighterAHitTests : Entry::FighterBBladeHitTest);
    }
};

TEST_F(HitTestsTest, TheZoneReachedAndTheStatesDecideTheOutcome) {
    for (const Case& c : cases) {
        for (const Outcome& o : outcomes) {
            SCOPED_TRACE(std::string(c.victim == Who::A ? "A" : "B") + (c.r ? " inverse " : " normal ") +
                         std::to_string(o.row) + " " + std::string(text(o.attacker)) + " on " +
                         std::string(text(o.victim)));
            freshRound();
            placeBlow(c, o.attacker, o.victim, o.row);
            const Side v(game, c.victim, c.r);
            const Entry next = hitTest(c.victim);

            const bool hit = o.result != State::unset;
            const Entry dispatch = c.victim == Who::A ? Entry::FighterAStateDispatch : Entry::FighterBStateDispatch;
            const Entry gate = c.victim == Who::A ? Entry::FighterABusyGate : Entry::FighterBBusyGate;
            EXPECT_EQ(next, hit ? dispatch : gate);
            EXPECT_EQ(v.me.state, hit ? v.word(o.result) : v.word(o.victim));
            // The reaction handler sets these, not the test.
            EXPECT_EQ(v.me.stateStart, 7);
            EXPECT_EQ(v.me.busy, Flag::non);

            const bool bHit = c.victim == Who::B;
            EXPECT_EQ(game.match.scoreA, bHit ? o.points : 0);
            EXPECT_EQ(game.match.scoreB, bHit ? 0 : o.points);
            EXPECT_EQ(game.ai.headHitsB, bHit ? o.head : 0);
            EXPECT_EQ(game.ai.neckHitsB, bHit ? o.neck : 0);
            EXPECT_EQ(game.ai.legsHitsB, bHit ? o.legs : 0);
        }
    }
}

// A body on the ground is past every blow, whatever the blade and the
// attacker's state.
TEST_F(HitTestsTest, AFighterLyingDeadIsNeverHit) {
    for (const Case& c : cases) {
        for (State dead : {State::mort, State::mortdecap, State::mortSORCIER}) {
            if (dead == State::mortSORCIER && (c.victim != Who::A || c.r)) continue;  // A's alone, in no R form
            for (const Outcome& o : outcomes) {
                SCOPED_TRACE(std::string(c.victim == Who::A ? "A" : "B") + (c.r ? " inverse " : " normal ") +
                             std::string(text(dead)) + " " + std::to_string(o.row) + " " + std::string(text(o.attacker)));
                freshRound();
                placeBlow(c, o.attacker, State::debout, o.row);
                const Side v(game, c.victim, c.r);
                v.me.state = v.word(dead);
                v.me.energy = 0;
                EXPECT_EQ(hitTest(c.victim), c.victim == Who::A ? Entry::FighterABusyGate : Entry::FighterBBusyGate);
                EXPECT_EQ(v.me.state, v.word(dead));
                EXPECT_EQ(game.match.scoreA + game.match.scoreB, 0);
            }
        }
    }
}

// The weapon column must reach the zone column, seen from the attacker; and
// the test runs only while each fighter is on its own side.
TEST_F(HitTestsTest, TheBladeMustReachTheZoneFromTheAttackersOwnSide) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.victim == Who::A ? "A" : "B") + (c.r ? " inverse" : " normal"));
        const Side v(game, c.victim, c.r);
        for (int past : {-1, 0, 3}) {
            startRound(Mode::vs);
            placeBlow(c, State::devant, State::debout, 18, past);
            hitTest(c.victim);
            EXPECT_EQ(v.me.state, past >= 0 ? v.word(State::touche) : v.word(State::debout)) << "past " << past;
        }

        // On one column, or carried past by a roll before the turn-round.
        for (int gap : {0, -2}) {
            startRound(Mode::vs);
            placeBlow(c, State::devant, State::debout, 18);
            const Side a(game, otherOf(c.victim), c.r);
            v.me.posX = a.me.posX + gap * a.forward();
            a.me.blade.col = v.me.head.col + 10 * a.forward();
            v.me.body.col = v.me.posX;
            EXPECT_EQ(hitTest(c.victim), c.victim == Who::A ? Entry::FighterABusyGate : Entry::FighterBBusyGate);
            EXPECT_EQ(v.me.state, v.word(State::debout));
        }
    }
}

// Two zones share a row only while fighter A rolls forward (neck down on the
// legs row) and while a fighter jumps (legs up on the body row): the earlier
// zone decides.
TEST_F(HitTestsTest, SharedRowsAreDecidedByTheZoneOrder) {
    // A kick reaching A's neck column in its forward roll is a neck hit.
    placeBlow({Who::A, false}, State::coupdepied, State::rouladeAV, 20);
    game.A.neck.row = 20;
    hitTest(Who::A);
    EXPECT_EQ(game.A.state, State::touche);
    EXPECT_EQ(game.match.scoreB, 250);

    // A body chop on a jumping B hits the body; the leg chop finds nothing.
    startRound(Mode::vs);
    placeBlow({Who::B, false}, State::devant, State::saute, 18);
    game.B.legs.row = 18;
    hitTest(Who::B);
    EXPECT_EQ(game.B.state, State::touche);
    EXPECT_EQ(game.ai.legsHitsB, 0);

    freshRound();
    placeBlow({Who::B, false}, State::genou, State::saute, 20);
    game.B.legs.row = 18;
    EXPECT_EQ(hitTest(Who::B), Entry::FighterBBusyGate);
    EXPECT_EQ(game.ai.legsHitsB, 0);
}

// In the sorcerer round the fireball's test stands in the blade test's place.
TEST_F(HitTestsTest, NoBladeTestOnFighterAInTheSorcererRound) {
    placeBlow({Who::A, false}, State::devant, State::debout, 18);
    game.match.sorcererState = SorcererState::oui;
    game.fireball = {};
    hitTest(Who::A);
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.match.scoreB, 0);
}

// --- blocked blows -------------------------------------------------------------------------

TEST_F(HitTestsTest, ABlockedBlowHoldsTheGuardOrBreaksIntoAHit) {
    struct Block {
        State cling;
        State attacker;
        Flag decapitable;
        State result;
        bool clashSound;
    } blocks[] = {
        {State::clingD, State::devant, Flag::non, State::protegeD, true},
        {State::clingD, State::coupdepied, Flag::non, State::protegeD, true},
        {State::clingD, State::genou, Flag::non, State::touche, false},
        {State::clingD, State::genou, Flag::oui, State::touche, false},
        {State::clingD, State::decapite, Flag::non, State::touche, false},
        {State::clingD, State::decapite, Flag::oui, State::protegeD, true},
        {State::clingH, State::front, Flag::oui, State::protegeH, false},
        {State::clingH, State::cou, Flag::non, State::protegeH, false},
    };
    for (const Case& c : cases) {
        for (const Block& b : blocks) {
            SCOPED_TRACE(std::string(c.victim == Who::A ? "A " : "B ") + (c.r ? "inverse " : "normal ") +
                         std::string(text(b.cling)) + " against " + std::string(text(b.attacker)));
            startRound(Mode::vs);
            game.round.orientation = c.r ? Orientation::inverse : Orientation::normal;
            const Side v(game, c.victim, c.r);
            v.me.state = b.cling;
            v.me.stateStart = 7;
            v.me.busy = Flag::non;
            v.me.decapitable = b.decapitable;
            v.other.state = v.word(b.attacker);
            platform.takeSounds();

            const Flow flow = b.cling == State::clingD ? bodyGuardBlock(v) : headGuardBlock(v);
            const bool breaks = b.result == State::touche;
            EXPECT_EQ(flow, breaks ? Flow::Redispatch : Flow::EndUpdate);
            EXPECT_EQ(v.me.state, v.word(b.result));
            // A broken block starts the hit; a held one keeps the guard's timing.
            EXPECT_EQ(v.me.stateStart, breaks ? game.round.tick : 7);
            EXPECT_EQ(v.me.busy, breaks ? Flag::oui : Flag::non);
            EXPECT_EQ(platform.takeSounds(),
                      b.clashSound ? std::vector<std::string>{sound::clash} : std::vector<std::string>{});
        }
    }
}

// --- whole ticks ---------------------------------------------------------------------------

class BlowTimingTest : public FighterFixture {
protected:
    void SetUp() override { freshRound(); }

    // Two fighters standing 6 columns apart, blades raised on their back
    // edges, as the standing state leaves them; scores at zero.
    void freshRound() {
        startRound(Mode::vs, 10, 16);
        game.options.musicOn = Flag::non;
        game.match.scoreA = game.match.scoreB = 0;
        game.ai = {};
        game.A.blade = {10, 14};
        game.B.blade = {20, 14};
    }
    // Starts an attack so that its handler's t = 0 falls in the next pass.
    void startNext(Fighter& f, State attack) {
        f.state = attack;
        f.stateStart = game.round.tick + 1;
        f.busy = Flag::oui;
    }
};

// A's blow reaches B in the tick A's handler strikes; B's reaches A at the
// start of the next tick, before A's handler runs.
TEST_F(BlowTimingTest, FighterBsBlowLandsOneTickAfterItIsStruck) {
    startNext(game.A, State::devant);
    passes(37);  // A's t = 36
    EXPECT_EQ(game.match.scoreA, 0);
    pass();  // t = 37: the blow
    EXPECT_EQ(game.match.scoreA, 250);
    EXPECT_NE(game.B.state, State::debout);

    freshRound();
    startNext(game.B, State::devant);
    passes(42);  // B's t = 41: the blow is set after A's test has run
    EXPECT_EQ(game.B.blade.col, 14);
    EXPECT_EQ(game.match.scoreB, 0);
    EXPECT_EQ(game.A.state, State::debout);
    pass();
    EXPECT_EQ(game.match.scoreB, 250);
    EXPECT_NE(game.A.state, State::debout);
}

// Both blows due in the same tick: A's is tested first, and B, already in
// its reaction, never strikes. One tick earlier, B's blow lands first.
TEST_F(BlowTimingTest, TheBlowTestedFirstCutsTheOtherShort) {
    startNext(game.A, State::devant);  // strikes at t = 37
    startNext(game.B, State::front);   // strikes at t = 46
    game.B.stateStart -= 9;
    passes(38);
    EXPECT_EQ(game.match.scoreA, 250);
    passes(3);
    EXPECT_EQ(game.match.scoreB, 0);
    EXPECT_NE(game.A.state, State::touche);

    freshRound();
    startNext(game.A, State::devant);
    startNext(game.B, State::front);
    game.B.stateStart -= 10;  // B strikes one tick before A
    passes(38);
    EXPECT_EQ(game.match.scoreA, 0);
    EXPECT_EQ(game.ai.headHitsB, 0);
    EXPECT_NE(game.A.state, State::devant);
}

// A blow on a held body guard: the clash rings and the guard goes on in the
// same tick, its start tick untouched; the leg chop breaks it for no points.
TEST_F(BlowTimingTest, ABlowOnTheBodyGuardIsSettledInTheSameTick) {
    // Player two holds the body guard: up and toward A.
    const auto holdBodyGuard = [&] {
        game.B.guardDReady = Flag::oui;
        platform.holdKey(key::up);
        platform.holdKey(key::left);
    };
    holdBodyGuard();
    startNext(game.A, State::devant);
    passes(37);
    ASSERT_EQ(game.B.state, State::protegeD);
    const int guardStart = game.B.stateStart;
    platform.takeSounds();
    pass();
    EXPECT_EQ(game.B.state, State::protegeD);
    EXPECT_EQ(game.B.stateStart, guardStart);
    EXPECT_EQ(game.match.scoreA, 0);
    EXPECT_EQ(platform.takeSounds(), std::vector<std::string>{sound::clash});

    freshRound();
    holdBodyGuard();
    startNext(game.A, State::genou);
    passes(38);
    EXPECT_EQ(game.B.busy, Flag::oui);
    EXPECT_EQ(game.B.stateStart, game.round.tick);
    EXPECT_EQ(game.match.scoreA, 0);
    EXPECT_EQ(game.ai.legsHitsB, 0);
}

}  // namespace korvell
