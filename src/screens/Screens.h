#pragma once
// The menu and information pages. Each prints its page, waits for a key and
// returns where the program goes on.

#include "game/Entry.h"

namespace korvell {

// The title picture: the title page shows it, and the main menu prints its
// rows over it.
constexpr const char* titlePicture = "KORVELL/menu/titre.gif";

Entry mainMenu(Game& game);
Entry mainMenuLoop(Game& game);
Entry stageSelect(Game& game);
Entry soundOptions(Game& game);
Entry displayOptions(Game& game);
Entry creditsScreen(Game& game);
Entry controlsKeysPage(Game& game);
Entry movingControlsPage(Game& game);
Entry fightingControlsPage(Game& game);
Entry storyScreen(Game& game);

}  // namespace korvell
