#pragma once
#include "game/Game.h"

namespace korvell {

// The theme is one sound, opened (with "sync") the first time anything needs
// it: the title, the music option or the credits page.
SoundHandle theme(Game& game);

}  // namespace korvell
