#include "screens/Screens.h"

// Placeholder pages until the menus are written.
namespace korvell {

Entry mainMenu(Game&) { return Entry::ProgramExit; }
Entry mainMenuLoop(Game&) { return Entry::ProgramExit; }
Entry stageSelect(Game&) { return Entry::MainMenu; }
Entry soundOptions(Game&) { return Entry::MainMenu; }
Entry displayOptions(Game&) { return Entry::MainMenu; }
Entry creditsPage(Game&) { return Entry::MainMenu; }
Entry controlsPage1(Game&) { return Entry::MainMenu; }
Entry controlsPage2(Game&) { return Entry::MainMenu; }
Entry controlsPage3(Game&) { return Entry::MainMenu; }
Entry storyPage(Game&) { return Entry::MainMenu; }

}  // namespace korvell
