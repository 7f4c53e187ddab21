#pragma once
// The sorcerer round: the fireball's test against fighter A and the
// sorcerer's casting cycle.

#include "game/Entry.h"

namespace korvell {

// The fireball test of the sorcerer round, then its busy gate.
Entry fireballHitTest(Game& game);

}  // namespace korvell
