// Guards in their four variants, the rolls, and the roll under a jump that
// turns both fighters round.

#include <initializer_list>

#include "fighter/FighterFixture.h"
#include "fighter/Side.h"

namespace korvell {
namespace {

struct Variant {
    const char* name;
    Who who;
    Orientation orientation;
};

class GuardTest : public FighterFixture {
protected:
    // Normal: A on the left; inverse: A on the right. Far apart either way.
    void place(Orientation o) {
        if (o == Orientation::normal) {
            startRound(Mode::vs, 12, 26);
        } else {
            startRound(Mode::vs, 26, 12);
        }
        setOrientation(o);
        platform.releaseAllKeys();
        pass();  // one standing tick
    }
    // The keys for up-back (high guard) or up-front (body guard).
    void holdGuard(const Variant& v, bool high) {
        const Side side = Side::current(game, v.who);
        const bool right = (side.forward() > 0) != high;  // back is away from the other
        if (v.who == Who::A) {
            platform.holdKey('i');
            platform.holdKey(right ? 'l' : 'j');
        } else {
            platform.holdKey(key::up);
            platform.holdKey(right ? key::right : key::left);
        }
    }
};

struct GuardCase {
    Variant variant;
    bool high;
    int heldFrom;  // the first t after which the state is the held guard
};

TEST_F(GuardTest, EntriesInAllFourVariantsAndWhenEachFirstBlocks) {
    const GuardCase cases[] = {
        {{"A normal", Who::A, Orientation::normal}, true, 12},
        {{"A inverse", Who::A, Orientation::inverse}, true, 11},
        {{"B normal", Who::B, Orientation::normal}, true, 11},
        {{"B inverse", Who::B, Orientation::inverse}, true, 11},
        {{"A normal", Who::A, Orientation::normal}, false, 6},
        {{"A inverse", Who::A, Orientation::inverse}, false, 12},
        {{"B normal", Who::B, Orientation::normal}, false, 11},
        {{"B inverse", Who::B, Orientation::inverse}, false, 11},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(std::string(c.variant.name) + (c.high ? " high guard" : " body guard"));
        place(c.variant.orientation);
        platform.releaseAllKeys();
        holdGuard(c.variant, c.high);
        const Side side = Side::current(game, c.variant.who);
        Fighter& me = side.me;
        const int from = me.posX;
        const State held = side.word(c.high ? State::protegeH : State::protegeD);

        pass();
        const int start = me.stateStart;
        ASSERT_EQ(start, game.round.tick);
        int heldAt = -1;
        for (int t = 0; t <= 14; ++t) {
            if (t > 0) pass();
            if (heldAt < 0 && me.state == held) heldAt = t;
            // The high guard steps back one column at t = 2; the body guard
            // never moves. The body guard closes the neck from t = 0.
            const int expectedCol = c.high && t >= 2 ? from - side.forward() : from;
            ASSERT_EQ(me.posX, expectedCol) << "t = " << t;
            if (!c.high) {
                ASSERT_EQ(me.decapitable, Flag::non) << "t = " << t;
            }
        }
        EXPECT_EQ(heldAt, c.heldFrom);
        // A held guard blocks from the next tick's hit test on.
        EXPECT_EQ(me.busy, Flag::non);
        EXPECT_EQ(me.state, held);
    }
}

TEST_F(GuardTest, FighterAsHighGuardShowsItsFrameAtT11BeforeTheStateFollows) {
    place(Orientation::normal);
    holdGuard({"A", Who::A, Orientation::normal}, true);
    pass();
    passes(1);
    EXPECT_EQ(game.A.sprite, Frame::debout);  // t = 1: the frame before the guard stays
    pass();
    EXPECT_EQ(game.A.sprite, Frame::marche1);  // t = 2: the step back
    passes(9);
    EXPECT_EQ(game.A.state, State::protegeH1);  // t = 11
    EXPECT_EQ(game.A.sprite, Frame::protegeH);
    EXPECT_EQ(game.A.busy, Flag::non);
    EXPECT_EQ(game.A.guardHReady, Flag::oui);
}

TEST_F(GuardTest, FighterAsInverseBodyGuardShowsItsFrameAtT11) {
    place(Orientation::inverse);
    holdGuard({"A", Who::A, Orientation::inverse}, false);
    pass();
    passes(11);
    EXPECT_EQ(game.A.state, State::protegeDR1);
    EXPECT_EQ(game.A.sprite, Frame::protegeDR);
    EXPECT_EQ(game.A.body.col, game.A.posX);
    EXPECT_EQ(game.A.blade.col, game.A.posX + 4);
}

TEST_F(GuardTest, ReadyGuardIsHeldAtOnceUntilANeutralTick) {
    place(Orientation::normal);
    const Variant a{"A", Who::A, Orientation::normal};
    holdGuard(a, true);
    passes(13);
    EXPECT_EQ(game.A.state, State::protegeH);
    // Up-front, then up-back again: the high guard comes back at once.
    platform.releaseAllKeys();
    holdGuard(a, false);
    passes(8);
    EXPECT_EQ(game.A.state, State::protegeD);
    platform.releaseAllKeys();
    holdGuard(a, true);
    const int col = game.A.posX;
    pass();
    EXPECT_EQ(game.A.state, State::protegeH);
    EXPECT_EQ(game.A.posX, col);
    // A neutral tick stands the fighter and clears the flags.
    platform.releaseAllKeys();
    pass();
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.A.guardHReady, Flag::non);
    holdGuard(a, true);
    pass();
    EXPECT_EQ(game.A.state, State::protegeH1);
}

TEST_F(GuardTest, AttackInAHeldGuardStartsItsAttack) {
    place(Orientation::normal);
    const Variant a{"A", Who::A, Orientation::normal};
    holdGuard(a, false);
    passes(10);
    EXPECT_EQ(game.A.state, State::protegeD);
    platform.holdKey(key::space);
    pass();
    EXPECT_EQ(game.A.state, State::coupdetete);
    EXPECT_EQ(game.A.stateStart, game.round.tick);
}

// --- rolls ---------------------------------------------------------------------------------

struct RollCase {
    Variant variant;
    bool forward;
};

class RollTest : public GuardTest {
protected:
    void holdRoll(const Variant& v, bool forward) {
        const Side side = Side::current(game, v.who);
        const bool right = (side.forward() > 0) == forward;
        if (v.who == Who::A) {
            platform.holdKey('k');
            platform.holdKey(right ? 'l' : 'j');
        } else {
            platform.holdKey(key::down);
            platform.holdKey(right ? key::right : key::left);
        }
    }
};

TEST_F(RollTest, RollsMoveTheirColumnsOnTheirTicks) {
    const Variant variants[] = {
        {"A normal", Who::A, Orientation::normal},
        {"A inverse", Who::A, Orientation::inverse},
        {"B normal", Who::B, Orientation::normal},
        {"B inverse", Who::B, Orientation::inverse},
    };
    for (const Variant& v : variants) {
        for (bool forward : {true, false}) {
            SCOPED_TRACE(std::string(v.name) + (forward ? " forward roll" : " backward roll"));
            // Far enough apart for a whole roll either way.
            if (v.orientation == Orientation::normal) {
                startRound(Mode::vs, v.who == Who::A ? (forward ? 6 : 18) : 6, v.who == Who::B ? (forward ? 31 : 19) : 31);
            } else {
                startRound(Mode::vs, v.who == Who::A ? (forward ? 31 : 19) : 31, v.who == Who::B ? (forward ? 6 : 18) : 6);
            }
            setOrientation(v.orientation);
            platform.releaseAllKeys();
            holdRoll(v, forward);
            const Side side = Side::current(game, v.who);
            Fighter& me = side.me;
            const int from = me.posX;
            const int way = forward ? side.forward() : -side.forward();
            pass();
            platform.releaseAllKeys();
            const int start = me.stateStart;
            int steps = 0;
            int before = from;  // zones are placed from the column before the tick's step
            for (int t = 0; t <= 77; ++t) {
                if (t > 0) {
                    before = me.posX;
                    pass();
                }
                const int moved = me.posX - before;
                ASSERT_EQ(game.round.tick - start, t);
                const bool stepTick = forward ? ((t >= 2 && t <= 62 && (t - 2) % 6 == 0) || t == 77)
                                              : (t >= 6 && t <= 60 && t % 6 == 0);
                steps += stepTick ? 1 : 0;
                ASSERT_EQ(me.posX, from + way * steps) << "t = " << t;
                if (t < 77) {
                    ASSERT_EQ(me.busy, Flag::oui);
                    // Fighter A's neck goes down to the legs row in the forward
                    // roll; B's stays.
                    const int neckRow = v.who == Who::A && forward ? 20 : 16;
                    if (!(v.who == Who::A && forward && v.orientation == Orientation::inverse && t >= 67)) {
                        ASSERT_EQ(me.neck.row, neckRow) << "t = " << t;
                    }
                    const int legsCol = v.who == Who::A ? side.col(0) : side.col(4);
                    ASSERT_EQ(me.legs.col, legsCol - moved) << "t = " << t;
                    ASSERT_EQ(me.head.col, side.col(0) - moved) << "t = " << t;
                    // The trip reaches forward along the floor only at t = 26
                    // and 32, from the new column.
                    const bool trip = forward && (t == 26 || t == 32);
                    ASSERT_EQ(me.blade.col, trip ? side.col(5) : side.col(0) - moved) << "t = " << t;
                    ASSERT_EQ(me.blade.row, 20) << "t = " << t;
                }
            }
            EXPECT_EQ(steps, forward ? 12 : 10);
            EXPECT_EQ(me.state, side.word(State::debout));
            EXPECT_EQ(me.busy, Flag::non);
            EXPECT_EQ(me.neck.row, 16);
            if (forward) {
                EXPECT_EQ(me.blade.row, 17);  // the roll end's blade, until standing takes over
            }
        }
    }
}

TEST_F(RollTest, FirstTwoTicksKeepTheFrameBefore) {
    startRound(Mode::vs, 6, 31);
    holdRoll({"A", Who::A, Orientation::normal}, true);
    game.A.sprite = Frame::marche2;
    pass();
    pass();
    EXPECT_EQ(game.A.sprite, Frame::marche2);
    pass();
    EXPECT_EQ(game.A.sprite, Frame::roulade1);
}

TEST_F(RollTest, BackwardRollFramesOfFighterAInInverseRunAhead) {
    struct FrameCase {
        Who who;
        Frame at12, at18, at60;
    };
    const FrameCase cases[] = {
        {Who::A, Frame::roulade5R, Frame::roulade5R, Frame::roulade1R},
        {Who::B, Frame::roulade5R, Frame::roulade4R, Frame::roulade1R},
    };
    for (const FrameCase& c : cases) {
        startRound(Mode::vs, c.who == Who::A ? 19 : 31, c.who == Who::A ? 6 : 18);
        setOrientation(Orientation::inverse);
        platform.releaseAllKeys();
        holdRoll({"", c.who, Orientation::inverse}, false);
        Fighter& me = game.fighter(c.who);
        pass();
        platform.releaseAllKeys();
        passes(2);
        EXPECT_EQ(me.sprite, Frame::roulade6R);  // from t = 2
        passes(10);
        EXPECT_EQ(me.sprite, c.at12);
        passes(6);
        EXPECT_EQ(me.sprite, c.at18);
        passes(42);
        EXPECT_EQ(me.sprite, c.at60);
    }
}

TEST_F(RollTest, ForwardRollIntoAStandingFighterStopsShort) {
    startRound(Mode::vs, 12, 20);
    holdRoll({"A", Who::A, Orientation::normal}, true);
    pass();
    platform.releaseAllKeys();
    passes(76);
    // The roll's trip knocked B down and 5 columns back on the way.
    EXPECT_EQ(game.B.posX - game.A.posX, 4);
    pass();  // t = 77: A stands up on its own side as B gets up 1 further back
    EXPECT_EQ(game.A.state, State::debout);
    EXPECT_EQ(game.round.orientation, Orientation::normal);
    pass();  // both standing 4 apart: neither steps back
    EXPECT_EQ(game.B.posX - game.A.posX, 4);
}

TEST_F(RollTest, RollUnderAJumpTurnsBothRound) {
    startRound(Mode::vs, 10, 14);
    platform.holdKey('k');
    platform.holdKey('l');
    platform.holdKey(key::up);
    pass();
    platform.releaseAllKeys();
    EXPECT_EQ(game.A.state, State::rouladeAV);
    EXPECT_EQ(game.B.state, State::saute);
    passes(76);
    EXPECT_GT(game.A.posX, game.B.posX);
    const Frame bFrame = game.B.sprite;

    // t = 77: the roll ends past B; both turn, and the rest of the fighters'
    // part of the tick (B's update, the spacing) is skipped.
    EXPECT_EQ(pass(), Entry::SceneDraw);
    EXPECT_EQ(game.A.posX, 22);
    EXPECT_EQ(game.A.state, State::retourne);
    EXPECT_EQ(game.B.state, State::retourne);
    EXPECT_EQ(game.A.busy, Flag::oui);
    EXPECT_EQ(game.B.busy, Flag::oui);
    EXPECT_EQ(game.B.sprite, bFrame);

    passes(30);  // t = 30 of the turn
    EXPECT_EQ(game.A.sprite, Frame::retourne3);
    EXPECT_EQ(game.round.orientation, Orientation::normal);
    pass();  // t = 31
    EXPECT_EQ(game.round.orientation, Orientation::inverse);
    EXPECT_EQ(game.A.state, State::deboutR);
    EXPECT_EQ(game.B.state, State::deboutR);
    EXPECT_EQ(game.A.busy, Flag::non);
    EXPECT_EQ(game.B.busy, Flag::non);
    EXPECT_EQ(game.A.sprite, Frame::retourne3);  // the last turn frame stays one tick
    pass();
    EXPECT_EQ(game.A.sprite, Frame::deboutR);
    EXPECT_EQ(game.B.sprite, Frame::deboutR);
    // Now A faces left from the right: its zones on its own column.
    EXPECT_EQ(game.A.head.col, game.A.posX);
    EXPECT_EQ(game.B.head.col, game.B.posX + 4);
}

}  // namespace
}  // namespace korvell
