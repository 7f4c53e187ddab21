#pragma once
// The theme is one sound, opened from its file the first time a page needs it
// (the title, the music option or the credits) and kept in themeHandle.

#include "platform/Platform.h"

namespace korvell {

struct Game;

SoundHandle theme(Game& game);

}  // namespace korvell
