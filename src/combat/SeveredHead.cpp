#include "combat/CombatStages.h"
#include "game/Game.h"

// Placeholder: no head flies yet.
namespace korvell {

Entry headFlight(Game& game) {
    if (game.A.exitWalk == Flag::oui || game.B.exitWalk == Flag::oui) return Entry::SceneDraw;
    return Entry::GnomePhaseUpdate;
}

void drawSeveredHead(Game&) {}

}  // namespace korvell
