// The jump in place and the crouch (down, held, up). The jump raises the legs
// zone to the body row and closes the neck for most of its time; the crouch
// pulls the upper zones back. The attack starts the neck chop from the jump's
// first tick and the leg chop from the crouch.

#include "fighter/Handlers.h"

namespace korvell {

namespace {

// The jump's windows, largest first; the first passed decides. Offsets are
// columns as seen facing right.
struct JumpWindow {
    int after;
    Frame frame;     // unset: left as it is
    int bodyO;
    int legsO;
    bool neckOpen;   // the head can be cut off while it comes down
    bool lands;      // the jump is over: stand, no longer busy
    Flow exit;
};
constexpr JumpWindow jumpTimeline[] = {
    {90, Frame::unset, 4, 4, false, true, Flow::EndUpdate},
    {80, Frame::debout, 4, 4, false, false, Flow::EndUpdate},
    {60, Frame::saut1, 4, 1, true, false, Flow::EndUpdate},
    {25, Frame::saut2, 1, 1, false, false, Flow::EndUpdate},
    {5, Frame::saut1, 4, 1, false, false, Flow::FallThrough},
    {-1, Frame::saut1, 4, 4, false, false, Flow::FallThrough},
};

// Crouching down and standing up each take this long.
constexpr int crouchTime = 20;
// The computer opponent's crouch keeps fighter B busy this long in a solo game.
constexpr int opponentCrouchPause = 40;

// The leg chop, from any of the crouch states.
bool startsLegChop(const Side& side) {
    if (side.me.fire != Flag::oui) return false;
    side.start(State::genou);
    return true;
}

}  // namespace

Flow jump(const Side& side) {
    Fighter& me = side.me;
    side.placeWeapon(Side::backEdge, Side::raisedBlade);
    side.placeZones(Side::frontEdge);
    me.decapitable = Flag::non;
    me.legs.row = me.body.row;

    // The neck chop: it starts at t = 0, so the windows below see t = 0 and
    // the neck chop's own handler, later in the chain, runs in this tick.
    if (me.fire == Flag::oui) side.start(State::cou);

    const int t = side.t();
    for (const JumpWindow& w : jumpTimeline) {
        if (t <= w.after) continue;
        if (w.frame != Frame::unset) side.show(w.frame);
        me.body.col = side.col(w.bodyO);
        me.legs.col = side.col(w.legsO);
        if (w.neckOpen) me.decapitable = Flag::oui;
        if (w.lands) {
            me.busy = Flag::non;
            side.enter(State::debout);
        }
        return w.exit;
    }
    return Flow::FallThrough;
}

// Crouching down: busy; becomes the held crouch at t = 21.
Flow crouchDown(const Side& side) {
    side.placeWeapon(Side::backEdge);
    side.placeZones(Side::backEdge, Side::backEdge, Side::backEdge, Side::frontEdge);
    side.show(Frame::assis1);
    if (side.t() > crouchTime) {
        side.enter(State::assis2);  // still busy for one more tick
        return Flow::EndUpdate;
    }
    startsLegChop(side);
    return Flow::FallThrough;
}

Flow heldCrouch(const Side& side) {
    Fighter& me = side.me;
    const bool soloOpponent = side.isB() && side.game.match.gameMode == Mode::solo;
    if (side.isA()) me.busy = Flag::non;

    me.crouchHeld = Flag::oui;
    side.placeWeapon(Side::backEdge);
    side.placeZones(Side::backEdge, Side::backEdge, Side::backEdge, Side::frontEdge);
    side.show(Frame::assis2);
    startsLegChop(side);

    if (soloOpponent) {
        // The computer opponent's crouch is a pause: fighter B stays busy
        // until t > 40, and its update ends here either way.
        if (side.t() > opponentCrouchPause) me.busy = Flag::non;
        return Flow::EndUpdate;
    }
    // Player two's held crouch releases the flag after the attack test.
    if (side.isB()) me.busy = Flag::non;
    return Flow::FallThrough;
}

// Standing up: busy; stands at t = 21.
Flow standUp(const Side& side) {
    Fighter& me = side.me;
    side.placeWeapon(Side::backEdge, Side::raisedBlade);
    side.placeZones(Side::backEdge, Side::backEdge, Side::frontEdge, Side::frontEdge);
    side.show(Frame::assis1);
    if (side.t() > crouchTime) {
        side.enter(State::debout);
        me.busy = Flag::non;
        return Flow::EndUpdate;
    }
    startsLegChop(side);
    return Flow::FallThrough;
}

}  // namespace korvell
