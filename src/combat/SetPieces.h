#pragma once
// Small helpers shared by the set pieces: the severed head, the gnome and the
// sorcerer.

#include "game/Game.h"
#include "game/Theme.h"

namespace korvell {

// A fighter lying dead at the end of a round, by blows or beheaded.
inline bool deadInRound(State state) {
    return state == State::mort || state == State::mortR || state == State::mortdecap ||
           state == State::mortdecapR;
}

}  // namespace korvell
