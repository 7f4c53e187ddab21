#pragma once
// The sorcerer round: the fireball's test against fighter A and the
// sorcerer's casting cycle (fighter B's "sorcier" state).

#include "fighter/Handlers.h"
#include "game/Entry.h"

namespace korvell {

// First of fighter A's part in the sorcerer round, in place of the hit test:
// the fireball against A's neck and legs, then A's busy gate.
Entry fireballHitTest(Game& game);

// Fighter B as the sorcerer: two fireballs every 342 ticks.
Flow sorcerer(const Side& side);

}  // namespace korvell
