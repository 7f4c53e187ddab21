#include "fighter/MoveChooser.h"

#include "fighter/Handlers.h"

namespace korvell {

namespace {

// Idle this long and the fighter starts to fidget.
constexpr int idlePatience = 500;

// What a direction word asks of the fighter, whichever way it faces.
enum class Move { none, walkForward, walkBack, jump, crouch, rollForward, rollBack, highGuard, bodyGuard };

Entry redispatch(Who who) {
    return who == Who::A ? Entry::FighterAStateDispatch : Entry::FighterBStateDispatch;
}

// "gauche" and "droite" are screen directions for both fighters. A's
// diagonals already say front ("D") and back ("G"); B's are screen
// directions, front being the way B faces.
Move moveOf(const Side& side, Direction word) {
    const Direction forwardWord = Side::screenWord(side.forward());
    const bool frontIsRight = side.isA() || side.facesRight();
    const auto diagonal = [&](bool rightLetter, Move front, Move back) {
        return rightLetter == frontIsRight ? front : back;
    };
    switch (word) {
        case Direction::gauche:
        case Direction::droite: return word == forwardWord ? Move::walkForward : Move::walkBack;
        case Direction::haut: return Move::jump;
        case Direction::bas: return Move::crouch;
        case Direction::basD: return diagonal(true, Move::rollForward, Move::rollBack);
        case Direction::basG: return diagonal(false, Move::rollForward, Move::rollBack);
        case Direction::hautD: return diagonal(true, Move::bodyGuard, Move::highGuard);
        case Direction::hautG: return diagonal(false, Move::bodyGuard, Move::highGuard);
        default: return Move::none;
    }
}

// A walk goes on at the phase its field names, timed from the start tick in
// force; a fresh cycle starts the clock, and only then may the attack turn it
// into the walk's attack.
void chooseWalk(const Side& side, bool forward, bool attackAllowed) {
    Fighter& me = side.me;
    const int phase = forward ? me.fwdStep : me.backStep;
    if (forward) {
        me.guardDReady = Flag::non;
    } else {
        me.guardHReady = Flag::non;
    }
    if (phase >= 1 && phase <= 4) {
        side.enter(walkState(forward, phase));
        return;
    }
    side.enter(walkState(forward, 0));
    me.stateStart = side.game.round.tick;
    if (attackAllowed && me.fire == Flag::oui) side.start(forward ? State::devant : State::decapite);
}

// A's chooser and player two's: every move of the table.
void chooseFullMove(const Side& side, Move move) {
    Fighter& me = side.me;
    const bool attack = me.fire == Flag::oui;
    switch (move) {
        case Move::walkForward: chooseWalk(side, true, !walkAttackHeldBack(side, true)); break;
        case Move::walkBack: chooseWalk(side, false, !walkAttackHeldBack(side, false)); break;
        case Move::jump:
            me.guardDReady = Flag::non;
            me.guardHReady = Flag::non;
            side.start(State::saute);
            break;
        case Move::crouch:
            // Player two's down with the attack is the leg chop at once; A's
            // crouch states start it themselves in the same tick.
            if (side.isB() && attack) {
                side.start(State::genou);
            } else if (me.crouchHeld == Flag::oui) {
                side.enter(State::assis2);
            } else {
                side.start(State::assis);
            }
            break;
        case Move::rollForward: side.start(attack ? State::coupdepied : State::rouladeAV); break;
        case Move::rollBack: side.start(attack ? State::front : State::rouladeAR); break;
        case Move::highGuard:
            if (me.guardHReady == Flag::oui) {
                side.enter(State::protegeH);
            } else {
                side.start(attack ? State::araignee : State::protegeH1);
            }
            break;
        case Move::bodyGuard:
            if (me.guardDReady == Flag::oui) {
                side.enter(State::protegeD);
            } else {
                side.start(attack ? State::coupdetete : State::protegeD1);
            }
            break;
        case Move::none: break;
    }
}

}  // namespace

Entry neutralCheck(Game& game, Who who) {
    const Side side = Side::current(game, who);
    Fighter& me = side.me;
    const Entry chooser = who == Who::A ? Entry::FighterAMoveChooser : Entry::FighterBMoveChooser;
    if (me.direction != Direction::neutre && me.direction != Direction::unset) return chooser;

    me.fwdStep = 0;
    me.backStep = 0;
    me.guardDReady = Flag::non;
    me.guardHReady = Flag::non;
    me.idleTicks += 1;
    me.direction = Direction::neutre;
    me.crouchHeld = Flag::non;

    // Stand up from the held crouch, fidget after a long wait, or stand.
    // The attack flag is not looked at.
    if (me.state == State::assis2) {
        Side(game, who, false).start(State::releve);
    } else if (me.state == State::assis2R) {
        Side(game, who, true).start(State::releve);
    } else if (me.idleTicks > idlePatience) {
        side.start(State::attente);
    } else {
        side.enter(State::debout);
    }
    return redispatch(who);
}

Entry moveChooser(Game& game, Who who) {
    const Side side = Side::current(game, who);
    side.me.idleTicks = 1;
    const Move move = moveOf(side, side.me.direction);
    if (side.isB() && game.match.gameMode == Mode::solo) {
        // The computer opponent starts every other move itself: this chooser
        // only walks, and never looks at B's attack flag.
        if (move == Move::walkForward || move == Move::walkBack) {
            chooseWalk(side, move == Move::walkForward, false);
        }
    } else {
        chooseFullMove(side, move);
    }
    return redispatch(who);
}

}  // namespace korvell
