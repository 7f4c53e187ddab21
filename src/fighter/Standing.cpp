// Standing still, the idle fidget and the turn-around after a roll has
// carried one fighter past the other.

#include "fighter/Handlers.h"

namespace korvell {

namespace {

// The computer opponent stands fighter B still, busy, as a pause; standing
// lets it choose again once this much time has passed.
constexpr int opponentPause = 40;

// A frame shown once t has passed `after`; the first window passed, largest
// first, decides.
struct FrameWindow {
    int after;
    Frame frame;
};
constexpr int idleEnd = 100;
constexpr FrameWindow idleTimeline[] = {
    {75, Frame::attente1},
    {60, Frame::attente2},
    {45, Frame::attente3},
    {30, Frame::attente2},
    {15, Frame::attente1},
};

// The turn-around's frames; at turnEnd both fighters face the other way.
constexpr FrameWindow turnTimeline[] = {
    {20, Frame::retourne3},
    {10, Frame::retourne2},
    {-1, Frame::retourne1},
};
constexpr int turnEnd = 30;

}  // namespace

// Every standing tick puts the fighter back in its rest posture: blade raised
// on the back edge, zones on the front edge, legs on the floor, head cuttable.
Flow standing(const Side& side) {
    Fighter& me = side.me;
    side.show(Frame::debout);
    me.decapitable = Flag::oui;
    me.bleed = Flag::non;
    side.placeWeapon(Side::backEdge, Side::raisedBlade);
    me.legs.row = Side::floorRow;
    side.placeZones(Side::frontEdge);

    if (side.isB()) {
        const Game& game = side.game;
        // In a solo game standing is also the computer opponent's busy pause.
        if (game.match.gameMode == Mode::solo && side.t() > opponentPause) me.busy = Flag::non;
        // In the ending scene fighter B is the princess, whose head is safe.
        if (game.match.princessScene == Flag::oui && me.state == State::debout) {
            me.sprite = Frame::velianne;
            me.decapitable = Flag::non;
        }
    }
    return Flow::FallThrough;
}

Flow idle(const Side& side) {
    Fighter& me = side.me;
    side.placeZones(Side::frontEdge);
    const int t = side.t();
    if (t > idleEnd) {
        me.busy = Flag::non;
        me.idleTicks = 1;
        side.enter(State::debout);
        return Flow::EndUpdate;
    }
    for (const FrameWindow& w : idleTimeline) {
        if (t > w.after) {
            side.show(w.frame);
            return Flow::EndUpdate;
        }
    }
    return Flow::FallThrough;  // the standing frame stays for the first ticks
}

// Both fighters turn together; the first of them to end flips the shared
// orientation, and the other sets the same value again.
Flow turnAround(const Side& side) {
    Fighter& me = side.me;
    side.placeWeapon(Side::backEdge, Side::raisedBlade);
    side.placeZones(Side::frontEdge);
    const int t = side.t();
    for (const FrameWindow& w : turnTimeline) {
        if (t > w.after) {
            side.show(w.frame);
            break;
        }
    }
    if (t > turnEnd) {
        // The turn ends in the other orientation's standing state.
        me.state = side.rBlock() ? State::debout : State::deboutR;
        me.busy = Flag::non;
        side.game.round.orientation = side.rBlock() ? Orientation::normal : Orientation::inverse;
    }
    return Flow::FallThrough;
}

}  // namespace korvell
