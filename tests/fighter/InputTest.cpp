// The players' readers: stick cells, direction words per orientation, the
// gamepads, the V key, and what a solo game ignores; the scripted walks.

#include <initializer_list>

#include "fighter/FighterFixture.h"
#include "fighter/Input.h"

namespace korvell {
namespace {

// Fixture whose read runs only playerInput for one fighter, so a test sees the direction, stick
// and fire words the reader sets before any state handler acts on them.
class InputTest : public FighterFixture {
protected:
    // Keys stay held until releaseAllKeys, so each case that reuses the fixture must release first
    // or earlier keys add to its own.
    void hold(std::initializer_list<int> keys) {
        for (int k : keys) platform.holdKey(k);
    }
    // Runs only the fighter's reader and scripted walks.
    Entry read(Who who) { return playerInput(game, who); }
};

// One row: the fighter, the round's orientation, the keys held together, and the direction word
// the reader must set.
struct WordCase {
    Who who;
    Orientation orientation;
    std::initializer_list<int> keys;
    Direction expected;
};

TEST_F(InputTest, CellsGiveTheDirectionWordOfEachOrientation) {
    const WordCase cases[] = {
        // Fighter A's diagonals are relative to its facing...
        {Who::A, Orientation::normal, {'i', 'j'}, Direction::hautG},
        {Who::A, Orientation::inverse, {'i', 'j'}, Direction::hautD},
        {Who::A, Orientation::normal, {'k', 'l'}, Direction::basD},
        {Who::A, Orientation::inverse, {'k', 'l'}, Direction::basG},
        // ...its left and right are the screen's...
        {Who::A, Orientation::normal, {'j'}, Direction::gauche},
        {Who::A, Orientation::inverse, {'j'}, Direction::gauche},
        {Who::A, Orientation::inverse, {'i'}, Direction::haut},
        // ...and opposite keys cancel.
        {Who::A, Orientation::normal, {'i', 'k', 'l'}, Direction::droite},
        {Who::A, Orientation::normal, {'j', 'l'}, Direction::neutre},
        // Player two's words are the screen's in both orientations.
        {Who::B, Orientation::normal, {key::up, key::left}, Direction::hautG},
        {Who::B, Orientation::inverse, {key::up, key::left}, Direction::hautG},
        {Who::B, Orientation::inverse, {key::down, key::right}, Direction::basD},
        {Who::B, Orientation::normal, {key::down}, Direction::bas},
    };
    // Keys are released and the orientation set before holding, so nothing carries over from the
    // previous row.
    for (const WordCase& c : cases) {
        platform.releaseAllKeys();
        game.round.orientation = c.orientation;
        hold(c.keys);
        read(c.who);
        const Fighter& f = game.fighter(c.who);
        EXPECT_EQ(f.direction, c.expected)
            << (c.who == Who::A ? "A " : "B ") << text(c.orientation) << " got " << text(f.direction);
    }
}

// Key 'i' and axis 1 at 30 both push up; stickY ends at 6, one below the rest value 7, not two
// below.
TEST_F(InputTest, KeyAndStickPushedTheSameWayCountOnce) {
    hold({'i'});
    platform.setStick(1, 30);
    read(Who::A);
    EXPECT_EQ(game.A.stickY, 6);
    EXPECT_EQ(game.A.direction, Direction::haut);
}

// Traced thresholds: axis 1 at 64 gives stickY 6 but 65 stays 7, and 190 stays 7 but 191 gives 8,
// so only values at or below 64 or at or above 191 count as pushed; 127 is rest. Axis 0 does the
// same for stickX.
TEST_F(InputTest, StickMustBePushedAboutHalfWay) {
    struct StickCase {
        int axis, value, stickX, stickY;
    };
    const StickCase cases[] = {
        {1, 64, 7, 6}, {1, 65, 7, 7}, {1, 190, 7, 7}, {1, 191, 7, 8},
        {0, 64, 6, 7}, {0, 191, 8, 7}, {0, 127, 7, 7},
    };
    for (const StickCase& c : cases) {
        // Both axes are marked missing before each case so only the one axis set is read and the
        // other stays at 7.
        platform.setStickMissing(0);
        platform.setStickMissing(1);
        platform.setStick(c.axis, c.value);
        read(Who::A);
        EXPECT_EQ(game.A.stickX, c.stickX) << "axis " << c.axis << " at " << c.value;
        EXPECT_EQ(game.A.stickY, c.stickY) << "axis " << c.axis << " at " << c.value;
    }
}

// With no gamepad values set and no key held, both readers give neutre and no fire.
TEST_F(InputTest, MissingGamepadsGiveNoDirection) {
    read(Who::A);
    read(Who::B);
    EXPECT_EQ(game.A.direction, Direction::neutre);
    EXPECT_EQ(game.B.direction, Direction::neutre);
    EXPECT_EQ(game.A.fire, Flag::non);
    EXPECT_EQ(game.B.fire, Flag::non);
}

// Both readers must fire while button 1 and right shift are held; after the button goes, space
// alone still fires A.
TEST_F(InputTest, GamepadButtonsAndAttackKeysFire) {
    platform.setButton(1, true);
    platform.holdKey(key::rightShift);
    read(Who::A);
    read(Who::B);
    EXPECT_EQ(game.A.fire, Flag::oui);
    EXPECT_EQ(game.B.fire, Flag::oui);
    platform.setButton(1, false);
    platform.holdKey(key::space);
    read(Who::A);
    EXPECT_EQ(game.A.fire, Flag::oui);
}

// Axes 2 and 3 and button 3 drive player two: axis 2 at 10 pushes left and axis 3 at 250 pushes
// down, giving basG.
TEST_F(InputTest, SecondGamepadDrivesPlayerTwo) {
    platform.setStick(2, 10);
    platform.setStick(3, 250);
    platform.setButton(3, true);
    read(Who::B);
    EXPECT_EQ(game.B.direction, Direction::basG);
    EXPECT_EQ(game.B.fire, Flag::oui);
}

// In solo, B's reader returns ComputerOpponent and leaves B's stick at rest, direction neutre and
// fire non, although keys and axis 3 are pushed.
TEST_F(InputTest, SoloGameIgnoresPlayerTwosControls) {
    startRound(Mode::solo);
    hold({key::up, key::left, key::rightShift});
    platform.setStick(3, 10);
    EXPECT_EQ(read(Who::B), Entry::ComputerOpponent);
    EXPECT_EQ(game.B.direction, Direction::neutre);
    EXPECT_EQ(game.B.stickX, 7);
    EXPECT_EQ(game.B.stickY, 7);
    EXPECT_EQ(game.B.fire, Flag::non);
}

// After V is released the flag stays oui through the jump, and it is off 92 passes later, once A's
// reads resume.
TEST_F(InputTest, VersionKeyFollowsPlayerOnesReadsOnly) {
    hold({'v', 'i'});  // a jump: busy, so V is not read again until it ends
    pass();
    EXPECT_EQ(game.round.showVersion, Flag::oui);
    platform.releaseAllKeys();
    pass();
    EXPECT_EQ(game.A.state, State::saute);
    EXPECT_EQ(game.round.showVersion, Flag::oui);
    passes(92);
    EXPECT_EQ(game.round.showVersion, Flag::non);
}

// --- scripted walks ------------------------------------------------------------

TEST_F(InputTest, EntranceWalkBringsBothInWhateverIsPressedAndNoAttack) {
    // A at column 1 and B at 36 put both at the screen's edges, so the walk's step is checked
    // against the limits.
    startRound(Mode::vs, 1, 36);
    game.round.entranceWalk = Flag::oui;
    // The keys point each fighter away from the other and include both attack keys; the walk still
    // moves each inward and starts no attack, though A's fire is set.
    hold({'j', key::space, key::right, key::rightShift});
    pass();
    EXPECT_EQ(game.A.direction, Direction::droite);
    EXPECT_EQ(game.B.direction, Direction::gauche);
    EXPECT_EQ(game.A.fire, Flag::oui);
    EXPECT_EQ(game.A.state, State::avance);
    EXPECT_EQ(game.B.state, State::avance);
    EXPECT_EQ(game.A.posX, 2);
    EXPECT_EQ(game.B.posX, 35);  // the screen's limits hold during the walk
}

// A stands on the right in inverse; the exit walk turns the orientation back to normal, so A's
// leftward walk becomes recule, from column 25 to 24.
TEST_F(InputTest, ExitWalkTurnsTheOrientationBackToNormal) {
    startRound(Mode::vs, 25, 10);
    setOrientation(Orientation::inverse);
    game.A.exitWalk = Flag::oui;
    pass();
    EXPECT_EQ(game.round.orientation, Orientation::normal);
    EXPECT_EQ(game.A.direction, Direction::gauche);
    EXPECT_EQ(game.A.state, State::recule);
    EXPECT_EQ(game.A.posX, 24);
}

// With timeUpExit the orientation stays inverse and each walks away from the other: A from 25 to
// 26 as reculeR, B from 10 to 9.
TEST_F(InputTest, TimeUpInInverseSendsEachToTheEdgeBehindIt) {
    startRound(Mode::vs, 25, 10);
    setOrientation(Orientation::inverse);
    game.round.timeUpExit = Flag::oui;
    game.A.exitWalk = game.B.exitWalk = Flag::oui;
    pass();
    EXPECT_EQ(game.round.orientation, Orientation::inverse);
    EXPECT_EQ(game.A.direction, Direction::droite);
    EXPECT_EQ(game.B.direction, Direction::gauche);
    EXPECT_EQ(game.A.state, State::reculeR);
    EXPECT_EQ(game.A.posX, 26);
    EXPECT_EQ(game.B.posX, 9);
}

// With the default columns 10 and 25 in normal, A walks left and B right.
TEST_F(InputTest, TimeUpInNormalSendsEachToItsOwnEdge) {
    game.round.timeUpExit = Flag::oui;
    game.A.exitWalk = game.B.exitWalk = Flag::oui;
    pass();
    EXPECT_EQ(game.A.direction, Direction::gauche);
    EXPECT_EQ(game.B.direction, Direction::droite);
}

// The loop is capped at 200 passes so a walk that never ends fails the test instead of hanging it.
TEST_F(InputTest, SorcererRoundWalksAInFromTheLeftEdge) {
    startRound(Mode::solo, 1, 33);
    game.A.enterFromLeft = Flag::oui;
    int ticks = 0;
    while (game.A.enterFromLeft == Flag::oui && ticks < 200) {
        pass();
        ++ticks;
        if (game.A.enterFromLeft == Flag::oui) {
            // While the walk lasts, A never passes column 4.
            EXPECT_LE(game.A.posX, 4);
        }
    }
    // The walk ends in the first tick that begins at column 4; the play
    // limits then put A at column 6 in the same tick.
    EXPECT_EQ(game.A.enterFromLeft, Flag::non);
    EXPECT_EQ(game.A.posX, 6);
}

}  // namespace
}  // namespace korvell
