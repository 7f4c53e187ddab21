// The forward roll (12 columns toward the other fighter, tripping it on the
// way, or under it while it jumps) and the backward roll (10 columns away).
// Both are busy and end at t = 77.

#include "fighter/Handlers.h"

namespace korvell {

namespace {

// A roll moves one column on each of its step ticks.
struct RollStep {
    int at;
    Frame frame;
    bool trip;  // the weapon point reaches forward along the floor
};

constexpr RollStep forwardRollSteps[] = {
    {2, Frame::roulade1, false},  {8, Frame::roulade1, false},  {14, Frame::roulade2, false},
    {20, Frame::roulade2, false}, {26, Frame::roulade3, true},  {32, Frame::roulade3, true},
    {38, Frame::roulade4, false}, {44, Frame::roulade4, false}, {50, Frame::roulade5, false},
    {56, Frame::roulade5, false}, {62, Frame::roulade6, false},
};

// The backward roll plays the forward roll's frames in reverse.
constexpr RollStep backwardRollSteps[] = {
    {6, Frame::roulade6, false},  {12, Frame::roulade5, false}, {18, Frame::roulade4, false},
    {24, Frame::roulade4, false}, {30, Frame::roulade3, false}, {36, Frame::roulade3, false},
    {42, Frame::roulade2, false}, {48, Frame::roulade2, false}, {54, Frame::roulade1, false},
    {60, Frame::roulade1, false},
};
// Fighter A's "rouladeARR" runs its frames a step earlier than every other
// backward roll.
constexpr RollStep backwardRollStepsAR[] = {
    {6, Frame::roulade6, false},  {12, Frame::roulade5, false}, {18, Frame::roulade5, false},
    {24, Frame::roulade4, false}, {30, Frame::roulade4, false}, {36, Frame::roulade3, false},
    {42, Frame::roulade3, false}, {48, Frame::roulade2, false}, {54, Frame::roulade2, false},
    {60, Frame::roulade1, false},
};

constexpr int rollEndTick = 77;     // the last tick of every roll
constexpr int standingFrom = 67;    // the roller shows the standing frame
constexpr int forwardRollerStill = 63;  // after the last step, before standing
constexpr int backwardRollerStill = 61;
constexpr int firstTicks = 2;       // t = 0 and 1 leave the frame as it was
constexpr int tripReach = 5;        // columns ahead of the back edge
constexpr int neckAtRest = 16;

template <std::size_t N>
const RollStep* stepAt(const RollStep (&steps)[N], int t) {
    for (const RollStep& s : steps) {
        if (s.at == t) return &s;
    }
    return nullptr;
}

// Fighter A rolls with all four zones on its back edge; fighter B keeps its
// legs zone on its front edge.
void rollingZones(const Side& side) {
    const int legsO = side.isA() ? Side::backEdge : Side::frontEdge;
    side.placeZones(Side::backEdge, Side::backEdge, Side::backEdge, legsO);
}

}  // namespace

Flow forwardRoll(const Side& side) {
    Fighter& me = side.me;
    rollingZones(side);
    side.placeWeapon(Side::backEdge, me.legs.row);
    // Fighter A's neck goes down to the legs row while it rolls forward.
    if (side.isA()) me.neck.row = me.legs.row;

    const int t = side.t();
    if (t >= rollEndTick) {
        side.step(side.forward());  // the 12th column
        side.show(Frame::debout);
        if (side.isA()) me.neck.row = neckAtRest;
        me.busy = Flag::non;
        side.enter(State::finderoulade);
        return Flow::FallThrough;  // into the roll end, next in the chain
    }
    if (t >= standingFrom) {
        side.show(Frame::debout);
        // Fighter A's inverse roll already lifts its neck back for these ticks.
        if (side.isA() && side.rBlock()) me.neck.row = neckAtRest;
        return Flow::EndUpdate;
    }
    if (t >= forwardRollerStill) return Flow::EndUpdate;
    if (const RollStep* s = stepAt(forwardRollSteps, t)) {
        side.step(side.forward());
        side.show(s->frame);
        if (s->trip) side.placeWeapon(tripReach);
        return Flow::EndUpdate;
    }
    return t >= firstTicks ? Flow::EndUpdate : Flow::FallThrough;
}

// The tick the forward roll ends: the roller stands up where it is, or, when
// it has reached or passed the other fighter's column, both fighters turn
// round and the rest of the fighters' part of this tick is skipped.
Flow rollEnd(const Side& side) {
    Fighter& me = side.me;
    if (side.gapAhead() > 0) {
        side.enter(State::debout);
        side.show(Frame::debout);
        side.placeWeapon(Side::backEdge, 17);
        me.legs.row = Side::floorRow;
        side.placeZones(Side::frontEdge);
        return Flow::EndUpdate;
    }
    const int tick = side.game.round.tick;
    for (Fighter* f : {&side.me, &side.other}) {
        f->state = side.word(State::retourne);
        f->busy = Flag::oui;
        f->stateStart = tick;
    }
    return Flow::JumpToDrawing;
}

Flow backwardRoll(const Side& side) {
    Fighter& me = side.me;
    rollingZones(side);
    side.placeWeapon(Side::backEdge, me.legs.row);

    const int t = side.t();
    if (t >= rollEndTick) {
        side.show(Frame::debout);
        // Neck and body come to the front edge now; head and legs follow
        // with the standing state's next tick.
        me.neck.col = side.front();
        me.body.col = side.front();
        me.busy = Flag::non;
        side.enter(State::debout);
        return Flow::EndUpdate;
    }
    if (t >= standingFrom) {
        side.show(Frame::debout);
        return Flow::EndUpdate;
    }
    if (t >= backwardRollerStill) return Flow::EndUpdate;
    const bool aInverse = side.isA() && side.rBlock();
    if (const RollStep* s = aInverse ? stepAt(backwardRollStepsAR, t) : stepAt(backwardRollSteps, t)) {
        side.step(-side.forward());
        side.show(s->frame);
        return Flow::EndUpdate;
    }
    // Before the first step the roll shows its first frame.
    if (t >= firstTicks && t < backwardRollSteps[0].at) side.show(Frame::roulade6);
    return t >= firstTicks ? Flow::EndUpdate : Flow::FallThrough;
}

}  // namespace korvell
