// The four blade chops: neck, body, legs and overhead. Each runs t = 0 to 90
// and ends at t = 91. One swing tick raises the blade to the row it aims at,
// with the swing sound; one blow tick pushes it past the front edge and pulls
// the fighter's own zone at that height back to its back edge.

#include "combat/Attacks.h"

#include <span>

namespace korvell {

namespace {

enum class Act {
    none,
    swing,     // swing sound; the blade rises to the aimed zone's row
    blow,      // the blow, or the clash
    withdraw,  // the weapon column back on the back edge
    end,       // stand (or stay crouched), no longer busy
};

// A window holds once t > after; the largest that holds decides. Frames are
// the chop's own: 1 to 3, or 0 to leave the frame as it is.
struct ChopWindow {
    int after;
    int frame;
    Act act;
    Flow exit;
};

constexpr Flow End = Flow::EndUpdate;
constexpr Flow Fall = Flow::FallThrough;

// The neck chop: the same for both fighters. Its first ticks keep the frame
// of the state before (the jump's, when it began in the jump).
constexpr ChopWindow neckChopTimeline[] = {
    {90, 0, Act::end, End},
    {80, 2, Act::withdraw, End},
    {61, 0, Act::withdraw, End},
    {60, 3, Act::blow, End},
    {31, 0, Act::none, End},
    {30, 2, Act::swing, End},
    {5, 1, Act::none, End},
    {-1, 0, Act::none, Fall},
};

// The body and leg chops: fighter B swings two ticks later than fighter A,
// strikes four ticks later and recovers six ticks later.
constexpr ChopWindow lowChopTimelineA[] = {
    {90, 0, Act::end, End},
    {74, 2, Act::none, End},
    {37, 3, Act::withdraw, End},
    {36, 3, Act::blow, End},
    {19, 0, Act::none, End},
    {18, 2, Act::swing, End},
    {-1, 1, Act::none, Fall},
};
constexpr ChopWindow lowChopTimelineB[] = {
    {90, 0, Act::end, End},
    {80, 2, Act::none, End},
    {41, 3, Act::withdraw, End},
    {40, 3, Act::blow, End},
    {21, 0, Act::none, End},
    {20, 2, Act::swing, End},
    {-1, 1, Act::none, Fall},
};

// The overhead chop: both strike at t = 46; fighter B winds up later and
// swings later, and recovers later.
constexpr ChopWindow overheadChopTimelineA[] = {
    {90, 0, Act::end, End},
    {60, 2, Act::none, End},
    {46, 3, Act::withdraw, End},
    {45, 3, Act::blow, End},
    {21, 0, Act::none, End},
    {20, 2, Act::swing, End},
    {5, 1, Act::none, End},
    {-1, 0, Act::none, Fall},
};
constexpr ChopWindow overheadChopTimelineB[] = {
    {90, 0, Act::end, End},
    {70, 2, Act::none, End},
    {46, 3, Act::withdraw, End},
    {45, 3, Act::blow, End},
    {31, 0, Act::none, End},
    {30, 2, Act::swing, End},
    {10, 1, Act::none, End},
    {-1, 0, Act::none, Fall},
};

struct Chop {
    Frame frames[3];
    BodyZone Fighter::*aim;  // the zone it aims at, and pulls back at the blow
    int reach;               // the blow's column, from the back edge
    bool kneels;             // the upper body drawn back to the back edge
    State endState;
    std::span<const ChopWindow> timelineA;
    std::span<const ChopWindow> timelineB;
};

constexpr Chop neckChopMove{
    {Frame::cou1, Frame::cou2, Frame::cou3}, &Fighter::neck, 7, false, State::debout,
    neckChopTimeline, neckChopTimeline};
constexpr Chop bodyChopMove{
    {Frame::devant1, Frame::devant2, Frame::devant3}, &Fighter::body, 6, false, State::debout,
    lowChopTimelineA, lowChopTimelineB};
constexpr Chop legChopMove{
    {Frame::genou1, Frame::genou2, Frame::genou3}, &Fighter::legs, 7, true, State::assis2,
    lowChopTimelineA, lowChopTimelineB};
constexpr Chop overheadChopMove{
    {Frame::front1, Frame::front2, Frame::front3}, &Fighter::head, 7, false, State::debout,
    overheadChopTimelineA, overheadChopTimelineB};

Flow chop(const Side& side, const Chop& chop) {
    Fighter& me = side.me;
    if (chop.kneels) {
        side.placeZones(Side::backEdge, Side::backEdge, Side::backEdge, Side::frontEdge);
    } else {
        side.placeZones(Side::frontEdge);
    }
    me.legs.row = Side::floorRow;

    const int t = side.t();
    for (const ChopWindow& w : side.isB() ? chop.timelineB : chop.timelineA) {
        if (t <= w.after) continue;
        if (w.frame != 0) side.show(chop.frames[w.frame - 1]);
        switch (w.act) {
            case Act::none: break;
            case Act::swing:
                playEffect(side.game, sound::swing);
                me.blade.row = (me.*chop.aim).row;
                break;
            case Act::blow: strike(side, chop.aim, chop.reach, ClashRule::clashes); break;
            case Act::withdraw: side.placeWeapon(Side::backEdge); break;
            case Act::end:
                me.busy = Flag::non;
                side.enter(chop.endState);
                break;
        }
        return w.exit;
    }
    return Flow::FallThrough;
}

}  // namespace

Flow neckChop(const Side& side) { return chop(side, neckChopMove); }
Flow bodyChop(const Side& side) { return chop(side, bodyChopMove); }
Flow legChop(const Side& side) { return chop(side, legChopMove); }
Flow overheadChop(const Side& side) { return chop(side, overheadChopMove); }

}  // namespace korvell
