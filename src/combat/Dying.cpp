// The dying states. "mort" (killed by blows) collapses and "mortdecap"
// (beheaded) stands headless, spurting, then sinks; neither ends within the
// round. On their first ticks both make the other fighter the winner, with a
// start tick written afresh each tick, so that the winner's sequence is timed
// from the loser's fall. "mortSORCIER" is fighter A struck by the sorcerer's
// fireball; it ends in "sorcierFINI", the lost game.

#include <iterator>

#include "combat/Reactions.h"

namespace korvell {

namespace {

// Puts the other fighter into its victory state, restarting it.
void makeWinner(const Side& side, State plainVictory) {
    Fighter& winner = side.other;
    winner.state = side.word(plainVictory);
    winner.busy = Flag::oui;
    winner.stateStart = side.game.round.tick;
}

// Up to this t the loser names the winner.
constexpr int koWinnerTicks = 2;
constexpr int beheadedWinnerTicks = 10;

// "mort": t >= 31 is "mort2", the body's resting frame; after that the
// winner's kick gives it its last two frames.
constexpr int collapsed = 31;

// "mortdecap": the body's frame and the neck spurt, 1-3 standing and 4-6 on
// the ground; -1 and unset keep what is there.
struct HeadlessBeat {
    int from;
    Frame frame;
    int spurt;
};
constexpr int keep = -1;
constexpr HeadlessBeat headlessBeats[] = {
    {161, Frame::decap4, keep},
    {141, Frame::decap3, keep},
    {111, Frame::unset, 0},
    {101, Frame::unset, 6},
    {91, Frame::unset, 5},
    {81, Frame::unset, 4},
    {71, Frame::decap2, keep},
    {41, Frame::unset, 0},
    {31, Frame::unset, 3},
    {21, Frame::unset, 2},
    {11, Frame::unset, 1},
};
// The beats begin once the winner has been named.
static_assert(std::size(headlessBeats) > 0 && headlessBeats[std::size(headlessBeats) - 1].from == beheadedWinnerTicks + 1);

// "mortSORCIER": collapse, slide 2 columns at t = 141, lie still.
struct FireballBeat {
    int from;
    Frame frame;  // unset: the frame stays
    int slide;
    bool stopsBleeding;
};
constexpr FireballBeat fireballBeats[] = {
    {171, Frame::mort4, 0, true},
    {142, Frame::unset, 0, false},
    {141, Frame::mort3, 2, true},
    {31, Frame::mort2, 0, true},
    {3, Frame::mort1, 0, false},
};
constexpr int lostGameAfter = 171;

}  // namespace

Flow killedByBlows(const Side& side) {
    Fighter& me = side.me;
    // Fighter B's plain collapse keeps its zones on its column, its front edge.
    if (side.isB() && !side.rBlock()) side.placeZones(Side::frontEdge);
    const int t = side.t();
    if (t > collapsed) return Flow::EndUpdate;
    if (t == collapsed) {
        me.bleed = Flag::non;
        side.show(Frame::mort2);
        return Flow::EndUpdate;
    }
    side.show(Frame::mort1);
    if (t > koWinnerTicks) return Flow::EndUpdate;
    makeWinner(side, State::vainqueurKO);
    return Flow::FallThrough;
}

Flow beheaded(const Side& side) {
    Fighter& me = side.me;
    const HeadlessBeat* beat = windowAt(headlessBeats, side.t());
    if (beat == nullptr) {
        side.show(Frame::decap1);
        makeWinner(side, State::vainqueur);
        return Flow::FallThrough;
    }
    if (beat->frame != Frame::unset) side.show(beat->frame);
    if (beat->spurt != keep) me.spurtFrame = beat->spurt;
    return Flow::EndUpdate;
}

Flow killedByFireball(const Side& side) {
    Fighter& me = side.me;
    const int t = side.t();
    if (t > lostGameAfter) {
        me.state = State::sorcierFINI;
        return Flow::EndUpdate;
    }
    const FireballBeat* beat = windowAt(fireballBeats, t);
    if (beat == nullptr) {
        side.show(Frame::mort1);
        return Flow::FallThrough;
    }
    me.posX += beat->slide;  // toward larger columns
    if (beat->frame != Frame::unset) side.show(beat->frame);
    if (beat->stopsBleeding) me.bleed = Flag::non;
    return Flow::EndUpdate;
}

}  // namespace korvell
