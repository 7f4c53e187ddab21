#pragma once
#include <string_view>

#include "game/Game.h"

namespace korvell {

// Every sound effect the game plays, by what it stands for.
namespace sound {
constexpr const char* swing = "KORVELL/sound/epee.ogg";   // a blade swung, a spell cast
constexpr const char* clash = "KORVELL/sound/cling.ogg";
constexpr const char* thud = "KORVELL/sound/tete.ogg";    // a head on the floor, a fighter thrown over
constexpr const char* decapitation = "KORVELL/sound/decapite.ogg";
constexpr const char* fall = "KORVELL/sound/tombe.ogg";
constexpr const char* headButt = "KORVELL/sound/coupdetete.ogg";
constexpr const char* kickByA = "KORVELL/sound/rien.wav";
constexpr const char* kickByB = "KORVELL/sound/rien.ogg";
constexpr const char* nothing = "KORVELL/sound/nothing.ogg";   // cuts off the effect playing
constexpr std::string_view effects[] = {swing, clash, thud, decapitation, fall, headButt, kickByA, kickByB, nothing};
}  // namespace sound

// The theme is one sound, opened the first time anything needs it: the title,
// the music option or the credits page.
SoundHandle theme(Game& game);

// Plays a sound effect; with the music option on, the theme plays alone and
// effects stay silent.
inline void playEffect(const Game& game, const char* path) {
    if (game.options.musicOn == Flag::non) game.platform.playSoundFile(path);
}

}  // namespace korvell
