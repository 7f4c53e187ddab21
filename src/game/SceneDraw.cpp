// The drawing part of a pass, in the order things cover each other. The page
// is never cleared: the back layer repaints the strip where things move.
#include "combat/CombatSteps.h"
#include "game/FighterDrawing.h"
#include "game/Game.h"
#include "game/Hud.h"
#include "game/RoundFlow.h"
#include "game/StageLayers.h"
#include "game/Steps.h"

namespace korvell {

Entry sceneDraw(Game& game) {
    drawBackLayer(game);
    runRoundEndWait(game);
    runRoundTimer(game);
    drawHud(game);
    drawFighters(game);
    drawBlood(game);
    drawSeveredHead(game);
    drawGnome(game);
    drawForeground(game);
    return Entry::PassEnd;
}

}  // namespace korvell
