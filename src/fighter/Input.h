#pragma once
// Busy gates, the players' input readers and the scripted walks.

#include "fighter/Side.h"
#include "game/Entry.h"

namespace korvell {

// The direction word of a stick cell. Fighter A's diagonals are relative to
// its facing ("G" toward its back), so they swap in "inverse"; fighter B's
// are screen directions.
Direction directionOfCell(int stickX, int stickY, bool diagonalsSwapped);

Entry busyGate(Game& game, Who who);
Entry playerInput(Game& game, Who who);

}  // namespace korvell
