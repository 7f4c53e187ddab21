/*
 * Runs the program as a chain of steps. Each step does one piece of work on the Game and returns
 * the Entry to run next. runEntry maps an Entry to its step function, and runProgram feeds each
 * returned Entry straight back in. One frame starts at FramePass, goes through the fighter A and
 * fighter B steps, spacing, head, gnome and drawing, and ends at PassEnd, which normally returns
 * FramePass again. Where a round or menu step jumps depends on the Entry values the steps return.
 */
#include "game/Program.h"

#include "combat/CombatSteps.h"
#include "fighter/FighterSteps.h"
#include "game/Game.h"
#include "game/Steps.h"
#include "opponent/ComputerOpponent.h"
#include "screens/Screens.h"

namespace korvell {

// Every case returns at once, so nothing falls through. An Entry with no case here ends up at
// ProgramExit.
Entry runEntry(Game& game, Entry entry) {
    switch (entry) {
        case Entry::StartUp: return startUp(game);
        case Entry::TitleScreen: return titleScreen(game);
        case Entry::MainMenu: return mainMenu(game);
        case Entry::MainMenuLoop: return mainMenuLoop(game);
        case Entry::StageSelect: return stageSelect(game);
        case Entry::SoundOptions: return soundOptions(game);
        case Entry::DisplayOptions: return displayOptions(game);
        case Entry::CreditsScreen: return creditsScreen(game);
        case Entry::ControlsKeysPage: return controlsKeysPage(game);
        case Entry::MovingControlsPage: return movingControlsPage(game);
        case Entry::FightingControlsPage: return fightingControlsPage(game);
        case Entry::StoryScreen: return storyScreen(game);
        case Entry::ProgramExit: return programExit(game);

        case Entry::RoundSetup: return roundSetup(game);
        case Entry::FramePass: return framePass(game);

        case Entry::FighterAHitTests: return fighterAHitTests(game);
        case Entry::FighterABusyGate: return fighterABusyGate(game);
        case Entry::FighterAInput: return fighterAInput(game);
        case Entry::FighterANeutralCheck: return fighterANeutralCheck(game);
        case Entry::FighterAMoveChooser: return fighterAMoveChooser(game);
        case Entry::FighterAStateDispatch: return fighterAStateDispatch(game);
        case Entry::FighterAUpdateEnd: return fighterAUpdateEnd(game);

        case Entry::FighterBBladeHitTest: return fighterBBladeHitTest(game);
        case Entry::FighterBBusyGate: return fighterBBusyGate(game);
        case Entry::FighterBInput: return fighterBInput(game);
        case Entry::ComputerOpponent: return computerOpponent(game);
        case Entry::FighterBNeutralCheck: return fighterBNeutralCheck(game);
        case Entry::FighterBMoveChooser: return fighterBMoveChooser(game);
        case Entry::FighterBStateDispatch: return fighterBStateDispatch(game);
        case Entry::FighterBUpdateEnd: return fighterBUpdateEnd(game);

        case Entry::FighterSpacing: return fighterSpacing(game);
        case Entry::HeadFlight: return headFlight(game);
        case Entry::GnomePhaseUpdate: return gnomePhaseUpdate(game);
        case Entry::SceneDraw: return sceneDraw(game);
        case Entry::PassEnd: return passEnd(game);
    }
    // Reached only by a value that matches none of the cases above.
    return Entry::ProgramExit;
}

void runProgram(Game& game, Entry from) {
    Entry entry = from;
    // Each step's result is the next entry, with no stack built up between steps. The loop itself
    // has no way out.
    for (;;) entry = runEntry(game, entry);  // ProgramExit never returns
}

}  // namespace korvell
