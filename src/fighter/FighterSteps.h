#pragma once
// Each fighter's update steps: busy gate, input and scripted walks, neutral
// check, move chooser, state-handler chain; then the spacing of the two.

#include "game/Entry.h"

namespace korvell {

Entry fighterABusyGate(Game& game);
Entry fighterAInput(Game& game);
Entry fighterANeutralCheck(Game& game);
Entry fighterAMoveChooser(Game& game);
Entry fighterAStateDispatch(Game& game);

Entry fighterBBusyGate(Game& game);
Entry fighterBInput(Game& game);
Entry fighterBNeutralCheck(Game& game);
Entry fighterBMoveChooser(Game& game);
Entry fighterBStateDispatch(Game& game);

Entry fighterSpacing(Game& game);

}  // namespace korvell
