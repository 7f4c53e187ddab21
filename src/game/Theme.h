#pragma once
#include "game/Game.h"

namespace korvell {

// The theme is one sound, opened (with "sync") the first time anything needs
// it: the title, the music option or the credits page.
SoundHandle theme(Game& game);

// Plays a sound effect; with the music option on, the theme plays alone and
// effects stay silent.
inline void playEffect(const Game& game, const char* path) {
    if (game.options.musicOn == Flag::non) game.platform.playSoundFile(path);
}

}  // namespace korvell
