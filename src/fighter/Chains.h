#pragma once
// Each fighter's state-handler chain: an ordered table of (state, handler)
// rows. Dispatch runs the first row whose state is the fighter's, then goes
// where the handler hands over: on down the table, back to its top, to the
// end of the fighter's update or straight to the drawing.

#include <span>

#include "fighter/Handlers.h"

namespace korvell {

struct ChainRow {
    State state;
    Handler handler;
    // A row tested only in one orientation (the blocked blows); unset: any.
    Orientation only = Orientation::unset;
};

std::span<const ChainRow> chainOf(Who who);

// Walks the fighter's chain; returns where the tick goes on.
Entry dispatch(Game& game, Who who);

}  // namespace korvell
