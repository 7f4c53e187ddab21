#include "fighter/Input.h"

namespace korvell {

namespace {

// One player's controls: keys, gamepad axes and button.
struct Controls {
    int up, down, left, right, attack;
    int stickAcross, stickUpDown, button;
};
constexpr Controls playerOne{'i', 'k', 'j', 'l', key::space, 0, 1, 1};
constexpr Controls playerTwo{key::up, key::down, key::left, key::right, key::rightShift, 2, 3, 3};
constexpr int versionKey = 'v';

// A stick counts as pushed about half-way: at or below 64, or above 190.
constexpr int stickLow = 64;
constexpr int stickHigh = 190;

constexpr int centre = 7;

// The cells left..right and up..down: 6, 7, 8.
constexpr Direction cellWords[3][3] = {
    {Direction::hautG, Direction::haut, Direction::hautD},
    {Direction::gauche, Direction::neutre, Direction::droite},
    {Direction::basG, Direction::bas, Direction::basD},
};

// The stick cell from keys and gamepad; a key and the stick pushed the same
// way count once, and opposite pushes cancel.
void readCell(Game& game, Fighter& me, const Controls& c) {
    Platform& p = game.platform;
    if (p.readStick(c.stickUpDown) <= stickLow || p.isKeyHeld(c.up)) me.stickY -= 1;
    if (p.readStick(c.stickUpDown) > stickHigh || p.isKeyHeld(c.down)) me.stickY += 1;
    if (p.readStick(c.stickAcross) > stickHigh || p.isKeyHeld(c.right)) me.stickX += 1;
    if (p.readStick(c.stickAcross) <= stickLow || p.isKeyHeld(c.left)) me.stickX -= 1;
    me.fire = flagOf(p.readStickButton(c.button) || p.isKeyHeld(c.attack));
}

void startReading(Fighter& me) {
    me.stickX = centre;
    me.stickY = centre;
    me.direction = Direction::neutre;
}

// Player one: fighter A, also the V key for the version text.
void readPlayerOne(Game& game) {
    Fighter& a = game.A;
    startReading(a);
    readCell(game, a, playerOne);
    game.round.showVersion = flagOf(game.platform.isKeyHeld(versionKey));
    a.direction = directionOfCell(a.stickX, a.stickY, game.round.orientation == Orientation::inverse);
}

// Player two: fighter B, only in a two-player game; in a solo game the
// reader leaves B's stick centred and its attack flag alone.
void readPlayerTwo(Game& game) {
    Fighter& b = game.B;
    startReading(b);
    if (game.match.gameMode != Mode::vs) return;
    readCell(game, b, playerTwo);
    b.direction = directionOfCell(b.stickX, b.stickY, false);
}

// The scripted walks set the direction in place of the player's; the attack
// flag keeps the value read. `homeStep` is the way to the fighter's own edge
// of the stage: left for A, right for B.
Entry scriptedWalks(Game& game, Who who) {
    Side side = Side::current(game, who);
    Fighter& me = side.me;
    const int homeStep = side.isA() ? -1 : 1;
    const Entry chooser = side.isA() ? Entry::FighterAMoveChooser : Entry::FighterBMoveChooser;

    // Into the stage at the start of a round: toward the other fighter.
    if (game.round.entranceWalk == Flag::oui) {
        me.direction = Side::screenWord(-homeStep);
        return chooser;
    }
    // Off the stage at the end of a round: to the fighter's own edge, or,
    // after a time-up with the fighters passed, to the edge behind it.
    if (me.exitWalk == Flag::oui) {
        if (game.round.timeUpExit == Flag::oui && game.round.orientation == Orientation::inverse) {
            me.direction = Side::screenWord(-homeStep);
        } else {
            game.round.orientation = Orientation::normal;
            me.direction = Side::screenWord(homeStep);
        }
        return chooser;
    }
    if (side.isB()) return Entry::ComputerOpponent;

    // Fighter A walks in from the left edge into the sorcerer round; the
    // first tick that begins at column 4 or more hands it to the player.
    if (me.enterFromLeft == Flag::oui) {
        if (me.posX >= 4) {
            me.enterFromLeft = Flag::non;
            return Entry::FighterAStateDispatch;
        }
        me.direction = Direction::droite;
        return chooser;
    }
    return Entry::FighterANeutralCheck;
}

}  // namespace

Direction directionOfCell(int stickX, int stickY, bool diagonalsSwapped) {
    int across = stickX - 6;
    const int upDown = stickY - 6;
    if (diagonalsSwapped && upDown != 1) across = 2 - across;
    return cellWords[upDown][across];
}

Entry busyGate(Game& game, Who who) {
    Fighter& me = game.fighter(who);
    if (me.busy == Flag::oui) return who == Who::A ? Entry::FighterAStateDispatch : Entry::FighterBStateDispatch;
    me.bleed = Flag::non;
    return who == Who::A ? Entry::FighterAInput : Entry::FighterBInput;
}

Entry playerInput(Game& game, Who who) {
    if (who == Who::A) {
        readPlayerOne(game);
    } else {
        readPlayerTwo(game);
    }
    return scriptedWalks(game, who);
}

}  // namespace korvell
