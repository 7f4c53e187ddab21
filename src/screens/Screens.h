#pragma once
// The menu and information pages. Each prints its page, waits for a key and
// returns where the program goes on.

#include "game/Entry.h"

namespace korvell {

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
