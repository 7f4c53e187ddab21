#pragma once
#include "game/Game.h"

namespace korvell {

// The spacing rule and the arena limits.
void keepApart(Game& game);

}  // namespace korvell
