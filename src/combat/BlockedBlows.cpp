// A blow on a held guard, settled in the tick the hit test finds it. The
// guard holds and the fighter is back in it at once, its guard timing
// untouched; or, for the body guard only, the block breaks into a hit.
// "clingD" and "clingH" have no R twins: the chain runs these blocks as R
// blocks in "inverse", so the guard, hit and attack words follow.

#include "combat/Attacks.h"

namespace korvell {

Flow bodyGuardBlock(const Side& side) {
    Fighter& me = side.me;
    const State attack = side.other.state;
    // The leg chop always breaks the body guard; the flying neck chop breaks
    // it when the head is not cuttable (the body guard keeps it so), as a
    // plain hit.
    const bool breaks = (me.decapitable == Flag::non && attack == side.word(State::decapite)) ||
                        attack == side.word(State::genou);
    if (breaks) {
        side.start(State::touche);
        return Flow::Redispatch;
    }
    playEffect(side.game, sound::clash);
    side.enter(State::protegeD);
    return Flow::EndUpdate;
}

// The head guard always holds, silently.
Flow headGuardBlock(const Side& side) {
    side.enter(State::protegeH);
    return Flow::EndUpdate;
}

}  // namespace korvell
