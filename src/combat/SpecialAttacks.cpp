// The web spin, the kick, the head butt and the flying neck chop. They differ
// from the blade chops in what their blows do once they land (the hit tests
// tell), and here in how they move: the head butt lunges and steps back, the
// flying neck chop spins six columns forward before it strikes.

#include <span>

#include "combat/Attacks.h"

namespace korvell {

namespace {

enum class Blade {
    left,      // as it is
    raise,     // the row of the zone the attack aims at
    blow,      // the blow (see strike)
    withdraw,  // the column back on the back edge
};

// A window holds once t > after; the largest that holds decides. Within it
// the step comes first, so the blade follows the fighter's new column.
struct Window {
    int after;
    Frame frame;  // unset: left as it is
    int step;     // columns forward (negative: back)
    Blade blade;
    bool swing;   // plays the swing sound
    bool ends;    // the attack is over: the fighter stands, no longer busy
    Flow exit;
};

constexpr Flow End = Flow::EndUpdate;
constexpr Flow Fall = Flow::FallThrough;
constexpr bool swings = true;
constexpr bool ends = true;

struct Attack {
    std::span<const Window> timeline;
    BodyZone Fighter::*aim;         // the zone whose row the blade rises to
    BodyZone Fighter::*pulledBack;  // the own zone pulled back at the blow
    int reach;                      // the blow's column, from the back edge
    ClashRule clash;
};

Flow run(const Side& side, const Attack& attack) {
    Fighter& me = side.me;
    const int t = side.t();
    for (const Window& w : attack.timeline) {
        if (t <= w.after) continue;
        if (w.frame != Frame::unset) side.show(w.frame);
        side.step(w.step * side.forward());
        if (w.swing) playEffect(side.game, sound::swing);
        switch (w.blade) {
            case Blade::left: break;
            case Blade::raise: me.blade.row = (me.*attack.aim).row; break;
            case Blade::blow: strike(side, attack.pulledBack, attack.reach, attack.clash); break;
            case Blade::withdraw: side.placeWeapon(Side::backEdge); break;
        }
        if (w.ends) {
            me.busy = Flag::non;
            side.enter(State::debout);
        }
        return w.exit;
    }
    return Flow::FallThrough;
}

// The web spin: 49 ticks, the body drawn back and the blade on the body row
// throughout; it swings twice.
constexpr Window webSpinTimeline[] = {
    {48, Frame::unset, 0, Blade::left, false, ends, End},
    {37, Frame::unset, 0, Blade::left, false, false, End},
    {36, Frame::toile4, 0, Blade::blow, swings, false, End},
    {24, Frame::toile3, 0, Blade::left, false, false, End},
    {13, Frame::unset, 0, Blade::left, false, false, End},
    {12, Frame::toile2, 0, Blade::left, swings, false, End},
    {-1, Frame::toile1, 0, Blade::left, false, false, Fall},
};
constexpr Attack webSpinMove{webSpinTimeline, &Fighter::body, nullptr, 5, ClashRule::clashes};

// The kick: 101 ticks, a foot along the legs row at t = 31; silent, and it
// falls through on every tick. Its last ticks already show the standing
// frame while the fighter is still busy.
constexpr Window kickTimeline[] = {
    {100, Frame::debout, 0, Blade::withdraw, false, ends, Fall},
    {90, Frame::debout, 0, Blade::withdraw, false, false, Fall},
    {60, Frame::pied1, 0, Blade::withdraw, false, false, Fall},
    {31, Frame::pied2, 0, Blade::withdraw, false, false, Fall},
    {30, Frame::pied2, 0, Blade::blow, false, false, Fall},
    {-1, Frame::pied1, 0, Blade::left, false, false, Fall},
};
constexpr Attack kickMove{kickTimeline, &Fighter::legs, nullptr, 5, ClashRule::none};

// The head butt: 75 ticks, silent; it lunges a column at t = 37, butts at
// the neck row at t = 38 and steps back at t = 57.
constexpr Window headButtTimeline[] = {
    {74, Frame::debout, 0, Blade::left, false, ends, End},
    {57, Frame::unset, 0, Blade::left, false, false, End},
    {56, Frame::tete1, -1, Blade::left, false, false, End},
    {38, Frame::unset, 0, Blade::withdraw, false, false, End},
    {37, Frame::tete2, 0, Blade::blow, false, false, End},
    {36, Frame::tete2, 1, Blade::withdraw, false, false, End},
    {18, Frame::tete1, 0, Blade::raise, false, false, End},
    {-1, Frame::tete1, 0, Blade::left, false, false, Fall},
};
constexpr Attack headButtMove{headButtTimeline, &Fighter::neck, nullptr, 4, ClashRule::none};

// The flying neck chop: 116 ticks; it spins six columns forward, raises the
// blade to the neck row and strikes at t = 101 with the swing. No clash.
constexpr Window flyingNeckChopTimeline[] = {
    {115, Frame::debout, 0, Blade::left, false, ends, End},
    {101, Frame::cou2, 0, Blade::withdraw, false, false, End},
    {100, Frame::cou3, 0, Blade::blow, swings, false, End},
    {80, Frame::cou3, 0, Blade::raise, false, false, End},
    {70, Frame::cou2, 0, Blade::raise, false, false, End},
    {60, Frame::cou1, 0, Blade::raise, false, false, End},
    {50, Frame::unset, 0, Blade::left, false, false, End},
    {49, Frame::unset, 1, Blade::left, false, false, End},
    {40, Frame::retourne3, 0, Blade::left, false, false, End},
    {39, Frame::unset, 1, Blade::left, false, false, End},
    {30, Frame::retourne3, 0, Blade::left, false, false, End},
    {29, Frame::unset, 1, Blade::left, false, false, End},
    {20, Frame::retourne2, 0, Blade::left, false, false, End},
    {19, Frame::unset, 1, Blade::left, false, false, End},
    {10, Frame::retourne2, 0, Blade::left, false, false, End},
    {9, Frame::unset, 1, Blade::left, false, false, End},
    {2, Frame::retourne1, 0, Blade::left, false, false, End},
    {1, Frame::retourne1, 1, Blade::left, false, false, End},
    {-1, Frame::unset, 0, Blade::left, false, false, Fall},
};
constexpr Attack flyingNeckChopMove{flyingNeckChopTimeline, &Fighter::neck, &Fighter::neck, 6,
                                    ClashRule::none};

constexpr int neckRowAtRest = 16;

}  // namespace

Flow webSpin(const Side& side) {
    Fighter& me = side.me;
    side.placeZones(Side::frontEdge, Side::frontEdge, Side::backEdge, Side::frontEdge);
    side.placeWeapon(Side::backEdge, me.body.row);
    me.legs.row = Side::floorRow;
    return run(side, webSpinMove);
}

Flow kick(const Side& side) {
    Fighter& me = side.me;
    side.placeZones(Side::frontEdge);
    me.blade.row = me.legs.row;
    me.legs.row = Side::floorRow;
    return run(side, kickMove);
}

Flow headButt(const Side& side) {
    Fighter& me = side.me;
    side.placeZones(Side::frontEdge);
    me.legs.row = Side::floorRow;
    // Fighter A's head butt in "inverse" always aims at the neck's resting
    // row; in "normal" it aims at whatever row its neck holds (a forward
    // roll cut short leaves it down on the legs row). Fighter B's neck row
    // never moves.
    if (side.isA() && side.rBlock()) me.neck.row = neckRowAtRest;
    return run(side, headButtMove);
}

Flow flyingNeckChop(const Side& side) {
    side.placeZones(3, 2, 2, Side::frontEdge);
    return run(side, flyingNeckChopMove);
}

}  // namespace korvell
