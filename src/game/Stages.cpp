#include "game/Stages.h"

#include "game/Game.h"

// Placeholder stages of the game loop; each hands over to the next entry.
namespace korvell {

Entry startUp(Game&) { return Entry::TitleScreen; }
Entry titleScreen(Game&) { return Entry::MainMenu; }
Entry programExit(Game& game) {
    game.platform.endProgram();
    return Entry::ProgramExit;
}
Entry roundSetup(Game&) { return Entry::FramePass; }
Entry framePass(Game&) { return Entry::FighterAHitTests; }
Entry fighterAUpdateEnd(Game&) { return Entry::FighterBBladeHitTest; }
Entry fighterBUpdateEnd(Game&) { return Entry::FighterSpacing; }
Entry sceneDraw(Game&) { return Entry::PassEnd; }
Entry passEnd(Game&) { return Entry::FramePass; }

}  // namespace korvell
