#include "combat/CombatStages.h"
#include "game/Game.h"

// Placeholder: no gnome walks yet.
namespace korvell {

Entry gnomePhaseUpdate(Game&) { return Entry::SceneDraw; }

void drawGnome(Game&) {}

}  // namespace korvell
