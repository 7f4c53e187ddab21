// The two blade hit tests: the attacker's weapon point against the victim's
// four body zones, once per tick each. A zone that is reached renames the
// victim's state to a reaction word and re-dispatches it, so that the
// reaction's handler settles the blow in this same tick. The test on A runs
// before either fighter's update and sees B's blow of the previous tick; the
// test on B runs after A's update and sees A's blow of this tick.

#include <utility>

#include "combat/CombatSteps.h"
#include "combat/Sorcerer.h"
#include "fighter/Side.h"

namespace korvell {

namespace {

enum class Zone { head, neck, body, legs };

// The zones in the order they are tried.
constexpr std::pair<Zone, BodyZone Fighter::*> zonesInOrder[] = {
    {Zone::head, &Fighter::head},
    {Zone::neck, &Fighter::neck},
    {Zone::body, &Fighter::body},
    {Zone::legs, &Fighter::legs},
};

// Within the zone that is hit, the first row whose condition holds decides.
// States are the plain words; in "inverse" they are read as their R twins
// ("clingH" and "clingD" have none).
enum class When { always, victimIn, attackerIn };
struct Outcome {
    Zone zone;
    When when;
    State word;      // the victim's or attacker's state the condition names
    State reaction;  // the victim's new state
    int points;      // to the attacker's score
    int AiMemory::*count;  // counted for the computer opponent when B is hit
};

constexpr Outcome outcomes[] = {
    // The head guard holds the head; any other blow on the head knocks down.
    {Zone::head, When::victimIn, State::protegeH, State::clingH, 0, nullptr},
    {Zone::head, When::always, State::unset, State::tombe, 0, &AiMemory::headHitsB},
    // The neck is never guarded; the head butt knocks down there.
    {Zone::neck, When::attackerIn, State::coupdetete, State::tombe, 0, nullptr},
    {Zone::neck, When::always, State::unset, State::touche, 250, &AiMemory::neckHitsB},
    // The web spin knocks down through the body guard.
    {Zone::body, When::attackerIn, State::araignee, State::tombe, 0, nullptr},
    {Zone::body, When::victimIn, State::protegeD, State::clingD, 0, nullptr},
    {Zone::body, When::always, State::unset, State::touche, 250, nullptr},
    // The roll's trip goes through the body guard; the kick does not.
    {Zone::legs, When::attackerIn, State::rouladeAV, State::tombe, 0, nullptr},
    {Zone::legs, When::victimIn, State::protegeD, State::clingD, 0, nullptr},
    {Zone::legs, When::attackerIn, State::coupdepied, State::tombe, 0, &AiMemory::legsHitsB},
    {Zone::legs, When::always, State::unset, State::touche, 100, &AiMemory::legsHitsB},
};

// The first zone the weapon point reaches: on its row, and at or beyond its
// column as seen from the attacker.
const Zone* zoneReached(const Side& attacker) {
    const WeaponPoint& blade = attacker.me.blade;
    for (const auto& [zone, field] : zonesInOrder) {
        const BodyZone& z = attacker.other.*field;
        if (z.row == blade.row && (blade.col - z.col) * attacker.forward() >= 0) return &zone;
    }
    return nullptr;
}

bool holds(const Outcome& o, const Side& attacker, const Side& victim) {
    switch (o.when) {
        case When::always: return true;
        case When::victimIn: return victim.in(o.word);
        case When::attackerIn: return attacker.in(o.word);
    }
    return false;
}

bool liesDead(State s) { return isDead(s) || s == State::mortSORCIER; }

// Tests the attacker's weapon point against the victim; true when a blow
// landed or was blocked and the victim's state was renamed.
bool bladeHitTest(Game& game, Who victimWho) {
    const Side victim = Side::current(game, victimWho);
    const Side attacker = Side::current(game, otherOf(victimWho));

    // A body on the ground takes no more blows: its zones stay where it fell,
    // under the winner's blade as it walks off.
    if (liesDead(victim.me.state)) return false;

    // Only while each fighter is on its own side: not on one column, nor
    // after a roll has carried one past the other before the turn-round.
    if (attacker.gapAhead() <= 0) return false;

    const Zone* zone = zoneReached(attacker);
    if (zone == nullptr) return false;

    for (const Outcome& o : outcomes) {
        if (o.zone != *zone || !holds(o, attacker, victim)) continue;
        victim.enter(o.reaction);
        if (victim.isA()) {
            game.match.scoreB += o.points;
        } else {
            game.match.scoreA += o.points;
            if (o.count != nullptr) game.ai.*o.count += 1;
        }
        return true;
    }
    return false;
}

}  // namespace

Entry fighterAHitTests(Game& game) {
    if (game.match.sorcererState == SorcererState::oui) return fireballHitTest(game);
    return bladeHitTest(game, Who::A) ? Entry::FighterAStateDispatch : Entry::FighterABusyGate;
}

Entry fighterBBladeHitTest(Game& game) {
    return bladeHitTest(game, Who::B) ? Entry::FighterBStateDispatch : Entry::FighterBBusyGate;
}

}  // namespace korvell
