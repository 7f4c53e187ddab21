#include "combat/CombatStages.h"
#include "combat/Sorcerer.h"
#include "game/Game.h"

// Placeholder: no blow lands yet.
namespace korvell {

Entry fighterAHitTests(Game& game) {
    if (game.match.sorcererState == SorcererState::oui) return fireballHitTest(game);
    return Entry::FighterABusyGate;
}

Entry fighterBBladeHitTest(Game&) { return Entry::FighterBBusyGate; }

}  // namespace korvell
