#pragma once
// The steps of the game's own folder: start-up, the round and the frame pass.

#include "game/Entry.h"

namespace korvell {

Entry startUp(Game& game);
Entry titleScreen(Game& game);
Entry programExit(Game& game);
Entry roundSetup(Game& game);
Entry framePass(Game& game);
Entry fighterAUpdateEnd(Game& game);
Entry fighterBUpdateEnd(Game& game);
Entry sceneDraw(Game& game);
Entry passEnd(Game& game);

}  // namespace korvell
