// The high guard (up and back: blocks the head row) and the body guard (up and
// forward: blocks the body and legs rows and closes the neck). Each is raised
// by a busy entry state and then held, not busy, while its direction is held.
// Only the held states block.

#include "fighter/Handlers.h"

namespace korvell {

namespace {

// How an entry ends once its time has passed: it always sets the ready flag
// and releases busy; then either it enters the held state at once or it only
// shows the held frame and leaves the state to the move chooser's next tick.
struct EntryEnd {
    int after;
    bool entersHeld;
    bool showsHeldFrame;
};
// Indexed [fighter][block]: A or B, plain or R words. The four cases differ.
constexpr EntryEnd highGuardEnds[2][2] = {
    {{10, false, true}, {10, true, false}},  // A: plain shows the frame, R enters
    {{10, true, false}, {10, true, false}},  // B: enters the held guard
};
constexpr EntryEnd bodyGuardEnds[2][2] = {
    {{5, true, false}, {10, false, true}},   // A: plain enters early, R shows the frame
    {{10, true, false}, {10, true, false}},  // B: enters the held guard
};

const EntryEnd& endOf(const EntryEnd (&ends)[2][2], const Side& side) {
    return ends[side.isB() ? 1 : 0][side.rBlock() ? 1 : 0];
}

// The high guard's entry steps back one column at this tick.
constexpr int stepBackTick = 2;

// Every guard stands on its front edge with the blade behind, legs down.
void guardPosture(const Side& side) {
    side.placeZones(Side::frontEdge);
    side.placeWeapon(Side::backEdge);
    side.me.legs.row = Side::floorRow;
}

// From a guard the attack starts the web spin (high) or the head butt (body).
bool startsAttack(const Side& side, State attack) {
    if (side.me.fire != Flag::oui) return false;
    side.start(attack);
    return true;
}

}  // namespace

Flow highGuardEntry(const Side& side) {
    Fighter& me = side.me;
    guardPosture(side);
    if (startsAttack(side, State::araignee)) return Flow::Redispatch;

    const int t = side.t();
    const EntryEnd& end = endOf(highGuardEnds, side);
    if (t > end.after) {
        me.guardHReady = Flag::oui;
        me.busy = Flag::non;
        if (end.showsHeldFrame) side.show(Frame::protegeH);
        if (end.entersHeld) side.enter(State::protegeH);
        return Flow::EndUpdate;
    }
    if (t > stepBackTick) return Flow::EndUpdate;
    if (t == stepBackTick) {
        side.step(-side.forward());
        side.show(Frame::marche1);
        return Flow::EndUpdate;
    }
    return Flow::FallThrough;  // the previous frame stays for two ticks
}

Flow highGuard(const Side& side) {
    guardPosture(side);
    side.show(Frame::protegeH);
    if (startsAttack(side, State::araignee)) return Flow::Redispatch;
    return Flow::FallThrough;  // the head stays cuttable in the high guard
}

// The entry shows the high guard's picture; the held body guard's handler,
// the next in the chain, runs in the tick that enters it.
Flow bodyGuardEntry(const Side& side) {
    Fighter& me = side.me;
    guardPosture(side);
    me.decapitable = Flag::non;
    side.show(Frame::protegeH);
    if (startsAttack(side, State::coupdetete)) return Flow::Redispatch;

    const EntryEnd& end = endOf(bodyGuardEnds, side);
    if (side.t() > end.after) {
        me.guardDReady = Flag::oui;
        me.busy = Flag::non;
        if (end.showsHeldFrame) side.show(Frame::protegeD);
        if (end.entersHeld) side.enter(State::protegeD);
    }
    return Flow::FallThrough;
}

Flow bodyGuard(const Side& side) {
    guardPosture(side);
    side.me.decapitable = Flag::non;
    side.show(Frame::protegeD);
    if (startsAttack(side, State::coupdetete)) return Flow::Redispatch;
    return Flow::FallThrough;
}

}  // namespace korvell
