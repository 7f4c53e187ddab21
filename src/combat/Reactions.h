#pragma once
// What a landed blow does to its victim, and how a round is won: the hit and
// knock-down reactions, the dying states and the victory sequences. Each
// handler is written once, through its Side, for either fighter in either
// orientation; the few places where fighter A and fighter B differ say so.
//
// A hit test only renames the victim's state and re-dispatches it; the
// reaction then settles the blow in that same tick (energy, points, sound,
// blood) and starts the recoil or the fall. A blow that kills goes on down
// the chain into the dying state, which makes the other fighter the winner.

#include <cstddef>

#include "fighter/Handlers.h"

namespace korvell {

// Hit and knock-down.
Flow hit(const Side& side);        // "touche": one tick, settles a hit
Flow recoil(const Side& side);     // "touche1": pushed back 4 columns in 41 ticks
Flow knockDown(const Side& side);  // "tombe": one tick, settles a knock-down
Flow fallAndRise(const Side& side);  // "tombe1": down and up again in 51 ticks

// Dying.
Flow killedByBlows(const Side& side);     // "mort"
Flow beheaded(const Side& side);          // "mortdecap"
Flow killedByFireball(const Side& side);  // "mortSORCIER", fighter A only

// Winning.
Flow beheadingVictory(const Side& side);  // "vainqueur"
Flow knockOutVictory(const Side& side);   // "vainqueurKO"
Flow finalVictory(const Side& side);      // "victoire", fighter A only

// Timelines are tables of rows, largest `from` first: the first row whose
// window has begun (t >= from) decides. A row whose next row up begins one
// tick later is a one-tick window: its action happens once.
template <class Row, std::size_t N>
const Row* windowAt(const Row (&rows)[N], int t) {
    for (const Row& row : rows) {
        if (t >= row.from) return &row;
    }
    return nullptr;
}

}  // namespace korvell
