// Walking forward (toward the other fighter) and backward. A cycle is five
// states: the entry state makes the first step at once, the four phase states
// step when their time has come. The walks are never busy: the move chooser
// puts the fighter in the state its phase field names on every tick.

#include <limits>

#include "fighter/Handlers.h"

namespace korvell {

namespace {

constexpr int always = std::numeric_limits<int>::min();

struct WalkPhase {
    Frame shown;      // set on every tick of the phase (unset: left as it is)
    int after;        // the phase acts once t has passed this
    Frame stepFrame;  // the frame of its step (unset: the cycle ends)
};

// With the direction held from a standing start the steps fall at t = 0, 19,
// 37 and 55 and the cycle ends at 73: four columns every 74 ticks.
constexpr WalkPhase forwardCycle[] = {
    {Frame::unset, always, Frame::marche1},
    {Frame::unset, 18, Frame::marche2},
    {Frame::marche2, 36, Frame::marche3},
    {Frame::marche3, 54, Frame::debout},
    {Frame::debout, 72, Frame::unset},
};
// The backward walk plays the same frames the other way round.
constexpr WalkPhase backwardCycle[] = {
    {Frame::unset, always, Frame::marche3},
    {Frame::unset, 18, Frame::marche2},
    {Frame::marche2, 36, Frame::marche1},
    {Frame::marche1, 54, Frame::debout},
    {Frame::debout, 72, Frame::unset},
};
constexpr int lastPhase = 4;

// The twenty walk words lie in one run: avance..avance4, their R twins, then
// the same for recule.
constexpr int firstWalk = static_cast<int>(State::avance);
static_assert(static_cast<int>(State::avance4R) - firstWalk == 9);
static_assert(static_cast<int>(State::recule) - firstWalk == 10);
static_assert(static_cast<int>(State::recule4R) - firstWalk == 19);

}  // namespace

State walkState(bool forward, int phase) {
    return static_cast<State>(firstWalk + (forward ? 0 : 10) + phase);
}

bool walkAttackHeldBack(const Side& side, bool forward) {
    const Flag entrance = side.game.round.entranceWalk;
    const Flag exit = side.me.exitWalk;
    return (forward ? entrance : exit) != Flag::non || entrance == Flag::oui || exit == Flag::oui;
}

Flow walk(const Side& side) {
    Fighter& me = side.me;
    const int index = static_cast<int>(me.state) - firstWalk;
    const bool forward = index < 10;
    const int phase = index % 5;
    const WalkPhase& p = (forward ? forwardCycle : backwardCycle)[phase];
    int& stepsDone = forward ? me.fwdStep : me.backStep;

    // Zones and weapon from the column before this tick's step.
    side.placeZones(Side::frontEdge);
    side.placeWeapon(Side::backEdge);
    if (p.shown != Frame::unset) side.show(p.shown);

    // The attack turns the walk into the body chop (forward) or the flying
    // neck chop (backward), unless a scripted walk carries the fighter.
    const Game& game = side.game;
    if (me.fire == Flag::oui && !walkAttackHeldBack(side, forward)) {
        side.start(forward ? State::devant : State::decapite);
        return Flow::Redispatch;
    }

    if (side.t() > p.after) {
        if (phase == lastPhase) {
            side.enter(State::debout);
            me.stateStart = game.round.tick;
            stepsDone = 0;
        } else {
            side.step(forward ? side.forward() : -side.forward());
            side.show(p.stepFrame);
            stepsDone = phase + 1;
        }
    }
    return Flow::FallThrough;
}

}  // namespace korvell
