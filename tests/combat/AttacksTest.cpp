// The eight attacks, run through the attacker's own chain tick by tick: when
// each one swings and strikes, where its blow reaches, which own zone it
// pulls back, where it moves and how it ends, for both fighters facing either
// way; and the clash of two fighters in the same attack.

#include <algorithm>
#include <string>
#include <vector>

#include "combat/Attacks.h"
#include "fighter/FighterFixture.h"

namespace korvell {

namespace {

struct AttackCase {
    State attack;
    int blowA, blowB;                    // blow tick of each fighter
    std::vector<int> swingsA, swingsB;   // ticks of the swing sound
    int reach;                           // blow column, from the back edge, facing right
    int aimedRow;                        // the weapon row at the blow
    BodyZone Fighter::*pulled;           // own zone on the back edge at the blow
    Frame blowFrame;
    Frame firstFrame;                    // at t = 0; unset: the frame before stays
    int zonesAt5[4];                     // zone offsets at t = 5, facing right
    int stepsBeforeBlow;                 // columns moved forward before the blow
    int stepsOverall;
    int endTick;
    State endState;
};

const AttackCase attacks[] = {
    {State::cou, 61, 61, {31}, {31}, 7, 16, &Fighter::neck, Frame::cou3, Frame::unset,
     {4, 4, 4, 4}, 0, 0, 91, State::debout},
    {State::devant, 37, 41, {19}, {21}, 6, 18, &Fighter::body, Frame::devant3, Frame::devant1,
     {4, 4, 4, 4}, 0, 0, 91, State::debout},
    {State::genou, 37, 41, {19}, {21}, 7, 20, &Fighter::legs, Frame::genou3, Frame::genou1,
     {0, 0, 0, 4}, 0, 0, 91, State::assis2},
    {State::front, 46, 46, {21}, {31}, 7, 15, &Fighter::head, Frame::front3, Frame::unset,
     {4, 4, 4, 4}, 0, 0, 91, State::debout},
    {State::araignee, 37, 37, {13, 37}, {13, 37}, 5, 18, nullptr, Frame::toile4, Frame::toile1,
     {4, 4, 0, 4}, 0, 0, 49, State::debout},
    {State::coupdepied, 31, 31, {}, {}, 5, 20, nullptr, Frame::pied2, Frame::pied1,
     {4, 4, 4, 4}, 0, 0, 101, State::debout},
    {State::coupdetete, 38, 38, {}, {}, 4, 16, nullptr, Frame::tete2, Frame::tete1,
     {4, 4, 4, 4}, 1, 0, 75, State::debout},
    {State::decapite, 101, 101, {101}, {101}, 6, 16, &Fighter::neck, Frame::cou3, Frame::unset,
     {3, 2, 2, 4}, 6, 6, 116, State::debout},
};

struct Facing {
    Who who;
    bool r;
};
const Facing facings[] = {{Who::A, false}, {Who::A, true}, {Who::B, false}, {Who::B, true}};

std::string name(State attack, const Facing& f) {
    return std::string(text(attack)) + (f.r ? "R" : "") + (f.who == Who::A ? " of A" : " of B");
}

bool swingsAt(const AttackCase& c, Who who, int t) {
    const std::vector<int>& swings = who == Who::A ? c.swingsA : c.swingsB;
    return std::find(swings.begin(), swings.end(), t) != swings.end();
}

}  // namespace

class AttacksTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        game.options.musicOn = Flag::non;
    }

    // Puts the fighter in the attack at this tick, as its starters do, with
    // the rest posture the standing state leaves.
    Side begin(const Facing& f, State attack, int posX = 20) {
        game.round.orientation = f.r ? Orientation::inverse : Orientation::normal;
        const Side side(game, f.who, f.r);
        side.me.posX = posX;
        side.other.posX = 1;  // out of the way: only the attacker runs
        side.placeZones(Side::frontEdge);
        side.placeWeapon(Side::backEdge, Side::raisedBlade);
        side.me.sprite = side.word(Frame::saut1);
        side.start(attack);
        platform.takeSounds();
        return side;
    }

    // One tick of the attacker's chain alone; returns the sounds it played.
    std::vector<std::string> tickOf(const Side& side, bool first) {
        if (!first) ++game.round.tick;
        runEntry(game, side.isA() ? Entry::FighterAStateDispatch : Entry::FighterBStateDispatch);
        return platform.takeSounds();
    }
};

TEST_F(AttacksTest, EachAttackSwingsStrikesOnceAndEndsOnItsTicks) {
    for (const AttackCase& c : attacks) {
        for (const Facing& f : facings) {
            SCOPED_TRACE(name(c.attack, f));
            startRound(Mode::vs);
            const Side side = begin(f, c.attack);
            const int start = side.me.posX;
            const int blow = f.who == Who::A ? c.blowA : c.blowB;

            for (int t = 0; t <= c.endTick; ++t) {
                const std::vector<std::string> sounds = tickOf(side, t == 0);
                ASSERT_EQ(side.t(), t);
                EXPECT_EQ(sounds, swingsAt(c, f.who, t) ? std::vector<std::string>{sound::swing} : std::vector<std::string>{})
                    << "t = " << t;

                // The weapon reaches the front edge or beyond only at the blow.
                const bool reaches = (side.me.blade.col - side.front()) * side.forward() >= 0;
                EXPECT_EQ(reaches, t == blow) << "t = " << t;
                if (t == 0) {
                    const Frame before = side.word(Frame::saut1);
                    EXPECT_EQ(side.me.sprite, c.firstFrame == Frame::unset ? before : side.word(c.firstFrame));
                }
                if (t == 5) {
                    EXPECT_EQ(side.me.head.col, side.col(c.zonesAt5[0]));
                    EXPECT_EQ(side.me.neck.col, side.col(c.zonesAt5[1]));
                    EXPECT_EQ(side.me.body.col, side.col(c.zonesAt5[2]));
                    EXPECT_EQ(side.me.legs.col, side.col(c.zonesAt5[3]));
                }
                if (t == blow) {
                    EXPECT_EQ(side.me.posX, start + c.stepsBeforeBlow * side.forward());
                    EXPECT_EQ(side.me.blade.col, side.col(c.reach));
                    EXPECT_EQ(side.me.blade.row, c.aimedRow);
                    EXPECT_EQ(side.me.sprite, side.word(c.blowFrame));
                    if (c.pulled != nullptr) {
                        EXPECT_EQ((side.me.*c.pulled).col, side.back());
                    }
                }
                if (t < c.endTick) {
                    ASSERT_EQ(side.me.state, side.word(c.attack)) << "t = " << t;
                    ASSERT_EQ(side.me.busy, Flag::oui);
                }
            }
            EXPECT_EQ(side.me.state, side.word(c.endState));
            EXPECT_EQ(side.me.busy, Flag::non);
            EXPECT_EQ(side.me.posX, start + c.stepsOverall * side.forward());
            EXPECT_EQ(side.t(), c.endTick) << "the start tick is kept";
            EXPECT_EQ(side.me.legs.row, 20);
        }
    }
}

TEST_F(AttacksTest, WithTheMusicOnTheAttacksAreSilent) {
    game.options.musicOn = Flag::oui;
    for (const AttackCase& c : attacks) {
        SCOPED_TRACE(text(c.attack));
        startRound(Mode::vs);
        const Side side = begin({Who::A, false}, c.attack);
        for (int t = 0; t <= c.endTick; ++t) EXPECT_TRUE(tickOf(side, t == 0).empty());
    }
}

// Two fighters in the same chop or web spin: at the blow tick nothing moves,
// and only fighter A's blade rings. The other three attacks have no clash.
TEST_F(AttacksTest, TheSameAttackOnBothSidesClashesAtTheBlow) {
    for (const AttackCase& c : attacks) {
        const bool clashes = c.attack != State::coupdepied && c.attack != State::coupdetete &&
                             c.attack != State::decapite;
        for (const Facing& f : facings) {
            SCOPED_TRACE(name(c.attack, f));
            startRound(Mode::vs);
            const Side side = begin(f, c.attack);
            side.other.state = side.word(c.attack);
            const int blow = f.who == Who::A ? c.blowA : c.blowB;
            std::vector<std::string> sounds;
            for (int t = 0; t <= blow; ++t) sounds = tickOf(side, t == 0);

            const bool reaches = (side.me.blade.col - side.front()) * side.forward() >= 0;
            EXPECT_EQ(reaches, !clashes);
            EXPECT_EQ(side.me.sprite, side.word(c.blowFrame));
            if (clashes && c.pulled != nullptr) {
                EXPECT_EQ((side.me.*c.pulled).col, side.front()) << "not pulled back";
            }

            std::vector<std::string> expected;
            if (swingsAt(c, f.who, blow)) expected.push_back(sound::swing);
            if (clashes && f.who == Who::A) expected.push_back(sound::clash);
            EXPECT_EQ(sounds, expected);

            // The next tick runs as usual: withdrawn.
            tickOf(side, false);
            EXPECT_LT((side.me.blade.col - side.front()) * side.forward(), 0);
        }
    }
}

TEST_F(AttacksTest, TheNeckChopBegunInTheJumpKeepsTheJumpFrameForItsFirstTicks) {
    platform.holdKey('i');
    platform.holdKey(key::space);
    pass();
    platform.releaseAllKeys();
    ASSERT_EQ(game.A.state, State::cou);
    for (int t = 0; t <= 5; ++t) {
        if (t > 0) pass();
        EXPECT_EQ(game.A.sprite, Frame::saut1) << "t = " << t;
    }
    pass();
    EXPECT_EQ(game.A.sprite, Frame::cou1);
}

// Fighter A's head butt in "inverse" always aims at the neck's resting row;
// in "normal" it aims wherever its neck row stands, and fighter B never
// touches its neck row.
TEST_F(AttacksTest, TheHeadButtAimsAtTheNeckRowItFinds) {
    struct Case {
        Facing f;
        int aimed;
    } cases[] = {{{Who::A, false}, 20}, {{Who::A, true}, 16}, {{Who::B, false}, 20}, {{Who::B, true}, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(name(State::coupdetete, c.f));
        startRound(Mode::vs);
        const Side side = begin(c.f, State::coupdetete);
        side.me.neck.row = 20;  // as a forward roll cut short leaves fighter A's
        for (int t = 0; t <= 38; ++t) tickOf(side, t == 0);
        EXPECT_EQ(side.me.blade.row, c.aimed);
        EXPECT_EQ(side.me.neck.row, c.aimed);
    }
}

// The kick shows the standing frame for its last ticks while still busy.
TEST_F(AttacksTest, TheKickStandsUpBeforeItEnds) {
    const Side side = begin({Who::A, false}, State::coupdepied);
    for (int t = 0; t <= 91; ++t) tickOf(side, t == 0);
    EXPECT_EQ(side.me.sprite, Frame::debout);
    EXPECT_EQ(side.me.state, State::coupdepied);
    EXPECT_EQ(side.me.busy, Flag::oui);
}

}  // namespace korvell
