#pragma once
#include "game/Entry.h"

namespace korvell {

// Fighter B's moves in a solo game; in a two-player game it hands straight on.
Entry computerOpponent(Game& game);

}  // namespace korvell
