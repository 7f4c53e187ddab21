#pragma once
#include "game/Entry.h"

namespace korvell {

// Fighter B's moves in a solo game. It looks at the distance, at fighter A's
// state, frame, direction word, busy flag and idle counter, at the guardian
// number and at the blows B has taken, and hands back in one of three ways:
//   - a move or a pose: stateB is set (a move also sets stateStartB = tick and
//     busyB = oui) and B's chain runs again (FighterBStateDispatch);
//   - a step toward A: directionB is set and B's move chooser walks it
//     (FighterBMoveChooser);
//   - nothing: B's neutral handling decides (FighterBNeutralCheck).
// In a two-player game it hands straight on and writes nothing.
Entry computerOpponent(Game& game);

}  // namespace korvell
