#include "combat/Sorcerer.h"

#include "game/Game.h"

// Placeholder: the fireball never reaches fighter A yet.
namespace korvell {

Entry fireballHitTest(Game& game) {
    if (game.A.busy == Flag::oui) return Entry::FighterAStateDispatch;
    game.A.bleed = Flag::non;
    return Entry::FighterAInput;
}

}  // namespace korvell
