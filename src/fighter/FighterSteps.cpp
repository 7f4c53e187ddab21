/*
 * Each fighter's update entry point forwards to one shared step function with that fighter's Who,
 * so A and B run the same busy gate, input, neutral check, move chooser and chain dispatch. Each
 * step returns the Entry where the tick goes on.
 */
#include "fighter/FighterSteps.h"

#include "fighter/Chains.h"
#include "fighter/Input.h"
#include "fighter/MoveChooser.h"
#include "fighter/Spacing.h"

// Each fighter's update steps; the work is written once, for either fighter.
namespace korvell {

Entry fighterABusyGate(Game& game) { return busyGate(game, Who::A); }
Entry fighterAInput(Game& game) { return playerInput(game, Who::A); }
Entry fighterANeutralCheck(Game& game) { return neutralCheck(game, Who::A); }
Entry fighterAMoveChooser(Game& game) { return moveChooser(game, Who::A); }
// Returns A's update end, or SceneDraw when a handler jumps straight to drawing.
Entry fighterAStateDispatch(Game& game) { return dispatch(game, Who::A); }

Entry fighterBBusyGate(Game& game) { return busyGate(game, Who::B); }
// In a solo game B's stick stays centred, and with no scripted walk the tick goes to the computer
// opponent.
Entry fighterBInput(Game& game) { return playerInput(game, Who::B); }
Entry fighterBNeutralCheck(Game& game) { return neutralCheck(game, Who::B); }
Entry fighterBMoveChooser(Game& game) { return moveChooser(game, Who::B); }
Entry fighterBStateDispatch(Game& game) { return dispatch(game, Who::B); }

Entry fighterSpacing(Game& game) {
    // Works on both fighters at once, so it takes no Who.
    keepApart(game);
    return Entry::HeadFlight;
}

}  // namespace korvell
