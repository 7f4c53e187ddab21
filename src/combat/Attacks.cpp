// What every attack shares: its blow.

#include "combat/Attacks.h"

namespace korvell {

void strike(const Side& side, BodyZone Fighter::*pulledBack, int reach, ClashRule rule) {
    Fighter& me = side.me;
    // Both fighters in the same attack: the blades meet and neither reaches.
    // Only fighter A's clash is heard.
    if (rule == ClashRule::clashes && side.other.state == me.state) {
        if (side.isA()) playEffect(side.game, sound::clash);
        return;
    }
    if (pulledBack != nullptr) (me.*pulledBack).col = side.back();
    side.placeWeapon(reach);
}

}  // namespace korvell
