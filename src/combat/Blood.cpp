#include "combat/CombatStages.h"
#include "game/Game.h"

// Placeholder: no blood yet.
namespace korvell {

void drawBlood(Game&) {}

}  // namespace korvell
