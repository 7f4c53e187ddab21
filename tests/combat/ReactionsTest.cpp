// Hit and knock-down: what a landed blow costs and brings in the tick the hit
// test renames the victim (energy, points, sounds, splash, beheading, kill),
// and the recoil and the fall that follow, for both fighters facing either way.

#include <span>
#include <string>
#include <vector>

#include "fighter/Chains.h"
#include "fighter/FighterFixture.h"

namespace korvell {

namespace {

// Either fighter as victim, facing either way.
struct Victim {
    Who who;
    Orientation orientation;
};

const Victim everyVictim[] = {
    {Who::A, Orientation::normal},
    {Who::A, Orientation::inverse},
    {Who::B, Orientation::normal},
    {Who::B, Orientation::inverse},
};

// One moment of a reaction: t ticks after the blow.
struct Beat {
    int t;
    int pushedBack;  // columns, from where the blow landed
    Frame frame;
    Flag bleed;
};

class Reactions : public FighterFixture {
protected:
    int& attackerScore(Who victim) { return victim == Who::A ? game.match.scoreB : game.match.scoreA; }
    Side view(const Victim& v) { return Side(game, v.who, v.orientation == Orientation::inverse); }

    // As the hit test leaves it: the victim renamed, the attacker in its
    // attack. Then the victim's chain runs, as the re-dispatch does.
    Entry land(const Victim& v, State reaction, State attack) {
        setOrientation(v.orientation);
        const Side side = view(v);
        ++game.round.tick;
        side.me.state = side.word(reaction);
        side.other.state = side.word(attack);
        platform.takeSounds();
        return dispatch(game, v.who);
    }

    // The next tick of the victim's own chain alone.
    void victimTick(Who who) {
        ++game.round.tick;
        dispatch(game, who);
    }

    // Lands `attack` as `reaction` on every victim facing either way and
    // follows the reaction beat by beat to its end: standing, no longer busy.
    void expectReaction(State reaction, State attack, std::span<const Beat> beats) {
        for (const Victim& v : everyVictim) {
            SCOPED_TRACE(testing::Message() << (v.who == Who::A ? "A " : "B ") << v.orientation);
            startRound(Mode::vs, 15, 25);
            land(v, reaction, attack);
            const Side side = view(v);
            const int hitAt = side.me.posX;
            for (const Beat& b : beats) {
                while (side.t() < b.t) victimTick(v.who);
                SCOPED_TRACE(b.t);
                EXPECT_EQ((hitAt - side.me.posX) * side.forward(), b.pushedBack);
                EXPECT_EQ(side.me.sprite, side.word(b.frame));
                EXPECT_EQ(side.me.bleed, b.bleed);
            }
            EXPECT_EQ(side.me.state, side.word(State::debout));
            EXPECT_EQ(side.me.busy, Flag::non);
        }
    }
};

// --- the tick of the blow ----------------------------------------------------

struct Blow {
    const char* name;
    Victim victim;
    State reaction;  // as the hit test names it, plain
    State attack;    // the attacker's state, plain
    Flag decapitable;
    int energy;
    // expected, plain words
    State then;
    int energyAfter;
    int points;      // the reaction's own, on top of the hit test's
    Flag bleed;
    std::vector<std::string> sounds;
    State winner;    // unset: the attacker keeps its attack
};

const std::string fall = "KORVELL/sound/tombe.ogg";

const Blow blows[] = {
    {"hit", {Who::A, Orientation::normal}, State::touche, State::devant, Flag::oui, 12,
     State::touche1, 11, 0, Flag::oui, {fall}, State::unset},
    {"hit on B facing right", {Who::B, Orientation::inverse}, State::touche, State::devant, Flag::oui, 12,
     State::touche1, 11, 0, Flag::oui, {fall}, State::unset},
    {"neck chop on a closed neck", {Who::A, Orientation::normal}, State::touche, State::decapite, Flag::non, 12,
     State::touche1, 11, 0, Flag::oui, {fall}, State::unset},
    {"beheading", {Who::A, Orientation::normal}, State::touche, State::decapite, Flag::oui, 12,
     State::mortdecap, 12, 250, Flag::non, {"KORVELL/sound/decapite.ogg"}, State::vainqueur},
    {"beheading B facing right", {Who::B, Orientation::inverse}, State::touche, State::decapite, Flag::oui, 5,
     State::mortdecap, 5, 250, Flag::non, {"KORVELL/sound/decapite.ogg"}, State::vainqueur},
    {"last point", {Who::A, Orientation::normal}, State::touche, State::devant, Flag::oui, 1,
     State::mort, 0, 0, Flag::oui, {}, State::vainqueurKO},
    {"last point of B facing right", {Who::B, Orientation::inverse}, State::touche, State::genou, Flag::oui, 1,
     State::mort, 0, 0, Flag::oui, {}, State::vainqueurKO},
    {"kick above the legs", {Who::A, Orientation::normal}, State::touche, State::coupdepied, Flag::oui, 12,
     State::tombe1, 11, 250, Flag::non, {fall, "KORVELL/sound/rien.wav"}, State::unset},
    {"kick above B's legs", {Who::B, Orientation::normal}, State::touche, State::coupdepied, Flag::oui, 12,
     State::tombe1, 11, 250, Flag::non, {fall, "KORVELL/sound/rien.ogg"}, State::unset},
    {"knock-down", {Who::A, Orientation::normal}, State::tombe, State::front, Flag::oui, 12,
     State::tombe1, 11, 100, Flag::oui, {fall}, State::unset},
    {"knock-down of A facing left", {Who::A, Orientation::inverse}, State::tombe, State::front, Flag::oui, 12,
     State::tombe1, 11, 100, Flag::oui, {fall}, State::unset},
    {"knock-down of B facing right", {Who::B, Orientation::inverse}, State::tombe, State::front, Flag::oui, 12,
     State::tombe1, 11, 100, Flag::oui, {"KORVELL/sound/tete.ogg"}, State::unset},
    {"head butt", {Who::A, Orientation::normal}, State::tombe, State::coupdetete, Flag::oui, 12,
     State::tombe1, 11, 250, Flag::non, {fall, "KORVELL/sound/coupdetete.ogg"}, State::unset},
    {"trip", {Who::A, Orientation::normal}, State::tombe, State::rouladeAV, Flag::oui, 12,
     State::tombe1, 12, 0, Flag::non, {fall}, State::unset},
    {"trip at the last point", {Who::B, Orientation::inverse}, State::tombe, State::rouladeAV, Flag::oui, 1,
     State::tombe1, 1, 0, Flag::non, {"KORVELL/sound/tete.ogg"}, State::unset},
    {"lethal kick", {Who::B, Orientation::normal}, State::touche, State::coupdepied, Flag::oui, 1,
     State::mort, 0, 100, Flag::non, {}, State::vainqueurKO},
    {"lethal head butt", {Who::A, Orientation::normal}, State::tombe, State::coupdetete, Flag::oui, 1,
     State::mort, 0, 100, Flag::non, {}, State::vainqueurKO},
    {"lethal knock-down", {Who::A, Orientation::inverse}, State::tombe, State::front, Flag::oui, 1,
     State::mort, 0, 100, Flag::oui, {}, State::vainqueurKO},
};

TEST_F(Reactions, TheBlowIsSettledInItsOwnTick) {
    for (const Blow& b : blows) {
        SCOPED_TRACE(b.name);
        startRound(Mode::vs);
        game.options.musicOn = Flag::non;
        Fighter& me = game.fighter(b.victim.who);
        me.decapitable = b.decapitable;
        me.energy = b.energy;
        me.sprite = Frame::marche2;
        const int scoreBefore = attackerScore(b.victim.who);
        land(b.victim, b.reaction, b.attack);

        const Side side = view(b.victim);
        const int tick = game.round.tick;
        EXPECT_EQ(me.state, side.word(b.then));
        EXPECT_EQ(me.busy, Flag::oui);
        EXPECT_EQ(me.stateStart, tick);
        EXPECT_EQ(me.energy, b.energyAfter);
        EXPECT_EQ(attackerScore(b.victim.who) - scoreBefore, b.points);
        EXPECT_EQ(me.bleed, b.bleed);
        EXPECT_EQ(platform.takeSounds(), b.sounds);
        // The blow puts the blade on the back edge.
        EXPECT_EQ(me.blade.col, side.back());

        Fighter& attacker = game.fighter(otherOf(b.victim.who));
        if (b.winner == State::unset) {
            EXPECT_EQ(attacker.state, side.word(b.attack));
            // The reaction's first frame comes on its next tick.
            EXPECT_EQ(me.sprite, Frame::marche2);
        } else {
            // Dying began in the same tick, without a recoil frame, and named
            // the winner.
            EXPECT_EQ(attacker.state, side.word(b.winner));
            EXPECT_EQ(attacker.busy, Flag::oui);
            EXPECT_EQ(attacker.stateStart, tick);
            EXPECT_EQ(me.sprite, side.word(b.then == State::mort ? Frame::mort1 : Frame::decap1));
        }
    }
}

TEST_F(Reactions, WithTheMusicOnNoEffectPlays) {
    game.options.musicOn = Flag::oui;
    land({Who::A, Orientation::normal}, State::tombe, State::coupdetete);
    EXPECT_TRUE(platform.takeSounds().empty());
    EXPECT_EQ(game.A.energy, 11);
}

// --- the recoil and the fall -------------------------------------------------

TEST_F(Reactions, TheRecoilPushesBack4ColumnsIn41Ticks) {
    const Beat beats[] = {
        {1, 0, Frame::touche1, Flag::oui},  {2, 1, Frame::touche1, Flag::oui},
        {10, 1, Frame::touche1, Flag::oui}, {11, 3, Frame::touche2, Flag::oui},
        {20, 3, Frame::touche2, Flag::oui}, {21, 4, Frame::touche3, Flag::non},
        {30, 4, Frame::touche3, Flag::non}, {31, 4, Frame::touche4, Flag::non},
        {40, 4, Frame::touche4, Flag::non}, {41, 4, Frame::debout, Flag::non},
    };
    expectReaction(State::touche, State::devant, beats);
}

TEST_F(Reactions, FighterARecoilsWithItsZonesButBLeavesThemWhereTheBlowLanded) {
    for (const Victim& v : everyVictim) {
        startRound(Mode::vs, 15, 25);
        land(v, State::touche, State::devant);
        const Side side = view(v);
        const int hitEdge = side.back();
        while (side.t() < 30) victimTick(v.who);
        const int expected = v.who == Who::A ? side.back() : hitEdge;
        EXPECT_EQ(side.me.head.col, expected);
        EXPECT_EQ(side.me.legs.col, expected);
        EXPECT_EQ(side.me.blade.col, expected);
    }
}

TEST_F(Reactions, TheFallPushesBack5ColumnsIn51Ticks) {
    const Beat beats[] = {
        {1, 0, Frame::tombe1, Flag::oui},  {2, 2, Frame::tombe1, Flag::oui},
        {19, 2, Frame::tombe1, Flag::oui}, {20, 4, Frame::tombe2, Flag::non},
        {30, 4, Frame::tombe2, Flag::non}, {31, 4, Frame::tombe3, Flag::non},
        {41, 4, Frame::tombe4, Flag::non}, {50, 4, Frame::tombe4, Flag::non},
        {51, 5, Frame::debout, Flag::non},
    };
    expectReaction(State::tombe, State::front, beats);
}

// A fighter still falling is hit again: the new reaction starts over from
// where it lies.
TEST_F(Reactions, ABlowOnABusyFighterStartsOverTheReaction) {
    land({Who::A, Orientation::normal}, State::tombe, State::front);
    game.B.state = State::debout;
    passes(10);
    ASSERT_EQ(game.A.state, State::tombe1);
    const int posX = game.A.posX;
    land({Who::A, Orientation::normal}, State::touche, State::devant);
    EXPECT_EQ(game.A.state, State::touche1);
    EXPECT_EQ(game.A.energy, 10);
    EXPECT_EQ(game.A.posX, posX);
}

}  // namespace

}  // namespace korvell
