#pragma once
// Neutral handling and the move choosers: the direction word and the attack
// flag become the fighter's state.

#include "fighter/Side.h"
#include "game/Entry.h"

namespace korvell {

Entry neutralCheck(Game& game, Who who);
Entry moveChooser(Game& game, Who who);

}  // namespace korvell
