#include "combat/CombatStages.h"

#include "game/Game.h"

// Placeholder stages until combat is written: no blow lands, no head flies,
// no gnome walks.
namespace korvell {

Entry fighterAHitTests(Game&) { return Entry::FighterABusyGate; }
Entry fighterBBladeHitTest(Game&) { return Entry::FighterBBusyGate; }

Entry headFlight(Game& game) {
    if (game.A.exitWalk == Flag::oui || game.B.exitWalk == Flag::oui) return Entry::SceneDraw;
    return Entry::GnomePhaseUpdate;
}

Entry gnomePhaseUpdate(Game&) { return Entry::SceneDraw; }

void drawBlood(Game&) {}
void drawSeveredHead(Game&) {}
void drawGnome(Game&) {}

}  // namespace korvell
