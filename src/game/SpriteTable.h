#pragma once
// Each fighter's sprite table: a frame name gives a picture file and the draw
// class that decides mirroring and the width of the drawing box. Fighter A's
// table has 118 rows, fighter B's 121 (the sorcerer's two frames and the
// princess). A frame name without a row changes nothing.

#include <optional>
#include <string>

#include "game/Game.h"

namespace korvell {

struct SpriteRow {
    std::string path;
    DrawClass drawClass = DrawClass::unset;
};

// The row of `frame` in the fighter's table, if it has one.
const std::optional<SpriteRow>& spriteRow(Who fighter, Frame frame);

// The number of rows in the fighter's table.
int spriteTableSize(Who fighter);

// Looks the fighter's frame up: a row found sets its picture (through the
// image cache) and its draw class; no row leaves both as they were.
void lookUpSprite(Game& game, Who fighter);

}  // namespace korvell
