// Hit and knock-down. "touche" and "tombe" last one tick: they settle the
// blow (beheading, kill, energy, points, sound, blood) and start "touche1",
// the recoil, or "tombe1", the fall and rise; both end standing. A blow that
// kills goes on down the chain into the dying states in the same tick.

#include "combat/Attacks.h"
#include "combat/Reactions.h"

namespace korvell {

namespace {

constexpr int beheadingPoints = 250;
constexpr int knockDownPoints = 100;
constexpr int kickOrButtPoints = 150;

// The points go to the other fighter, the attacker.
int& attackerScore(const Side& side) {
    MatchState& match = side.game.match;
    return side.isA() ? match.scoreB : match.scoreA;
}

bool attackerIn(const Side& side, State plain) { return side.other.state == side.word(plain); }

// While it reels, the fighter stands on its back edge: zones and blade there.
void reelingPosture(const Side& side) {
    side.me.idleTicks = 0;
    side.placeWeapon(Side::backEdge);
    side.placeZones(Side::backEdge);
}

// The kill: the dying state's handler, further down the chain, runs in this
// same tick. The splash stays on through the collapse.
Flow dies(const Side& side) {
    side.start(State::mort);
    side.me.bleed = Flag::oui;
    return Flow::FallThrough;
}

// A beat of the recoil or the fall. Steps push the fighter back; the last
// row stands it up again.
struct Beat {
    int from;
    Frame frame;  // unset: the frame stays
    int stepBack;
    bool stopsBleeding;
    bool standsUp;
};

// "touche1": back 1 + 2 + 1 columns, the splash stops at t = 21.
constexpr Beat recoilBeats[] = {
    {41, Frame::debout, 0, false, true},
    {31, Frame::touche4, 0, false, false},
    {22, Frame::unset, 0, false, false},
    {21, Frame::touche3, 1, true, false},
    {12, Frame::unset, 0, false, false},
    {11, Frame::touche2, 2, false, false},
    {3, Frame::unset, 0, false, false},
    {2, Frame::touche1, 1, false, false},
};

// "tombe1": back 2 + 2 + 1 columns, the last one as it stands up; the splash
// stops at t = 20.
constexpr Beat fallBeats[] = {
    {51, Frame::debout, 1, false, true},
    {41, Frame::tombe4, 0, false, false},
    {31, Frame::tombe3, 0, false, false},
    {21, Frame::unset, 0, false, false},
    {20, Frame::tombe2, 2, true, false},
    {3, Frame::unset, 0, false, false},
    {2, Frame::unset, 2, false, false},
};

// Both timed reactions: on their first tick (t = 1) they show their first
// frame and fall through; then each beat ends the update.
template <std::size_t N>
Flow playBeats(const Side& side, const Beat (&beats)[N], Frame first) {
    const Beat* beat = windowAt(beats, side.t());
    if (beat == nullptr) {
        side.show(first);
        return Flow::FallThrough;
    }
    Fighter& me = side.me;
    side.step(-beat->stepBack * side.forward());
    if (beat->frame != Frame::unset) side.show(beat->frame);
    if (beat->stopsBleeding) me.bleed = Flag::non;
    if (beat->standsUp) {
        me.busy = Flag::non;
        side.enter(State::debout);
    }
    return Flow::EndUpdate;
}

}  // namespace

Flow hit(const Side& side) {
    Fighter& me = side.me;
    reelingPosture(side);
    // The kick knocks down wherever it lands; the knock-down takes the point.
    if (attackerIn(side, State::coupdepied)) {
        side.enter(State::tombe);
        return Flow::Redispatch;
    }
    me.bleed = Flag::oui;
    if (me.decapitable == Flag::oui && attackerIn(side, State::decapite)) {
        side.start(State::mortdecap);
        playEffect(side.game, sound::decapitation);
        attackerScore(side) += beheadingPoints;
        me.bleed = Flag::non;  // the neck spurts instead
        return Flow::FallThrough;
    }
    me.energy -= 1;
    if (me.energy <= 0) return dies(side);
    playEffect(side.game, sound::fall);
    side.start(State::touche1);
    return Flow::EndUpdate;
}

// Fighter B recoils from where the blow landed: its zones, blade and idle
// counter stay as the hit left them while it is pushed back.
Flow recoil(const Side& side) {
    if (side.isA()) reelingPosture(side);
    return playBeats(side, recoilBeats, Frame::touche1);
}

Flow knockDown(const Side& side) {
    Fighter& me = side.me;
    reelingPosture(side);
    me.bleed = Flag::oui;
    me.energy -= 1;
    attackerScore(side) += knockDownPoints;
    // The forward roll's trip only knocks the fighter over.
    if (attackerIn(side, State::rouladeAV)) {
        me.energy += 1;
        me.bleed = Flag::non;
        attackerScore(side) -= knockDownPoints;
    }
    const bool kick = attackerIn(side, State::coupdepied);
    const bool headButt = attackerIn(side, State::coupdetete);
    if (me.energy <= 0) {
        dies(side);
        if (kick || headButt) me.bleed = Flag::non;
        return Flow::FallThrough;
    }
    // Fighter B falls in the inverse orientation with another thud, and its
    // kick sound is the Ogg one. On the one effect stream each sound cuts
    // off the one before.
    const bool bInverse = side.isB() && side.rBlock();
    playEffect(side.game, bInverse ? sound::thud : sound::fall);
    if (kick) playEffect(side.game, side.isA() ? sound::kickByA : sound::kickByB);
    if (kick || headButt) {
        attackerScore(side) += kickOrButtPoints;
        me.bleed = Flag::non;
    }
    if (headButt) playEffect(side.game, sound::headButt);
    side.start(State::tombe1);
    return Flow::EndUpdate;
}

Flow fallAndRise(const Side& side) {
    reelingPosture(side);
    return playBeats(side, fallBeats, Frame::tombe1);
}

}  // namespace korvell
