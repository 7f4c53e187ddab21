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
Entry creditsPage(Game& game);
Entry controlsPage1(Game& game);
Entry controlsPage2(Game& game);
Entry controlsPage3(Game& game);
Entry storyPage(Game& game);

}  // namespace korvell
