#pragma once
// Both fighters drawn at the cell of their column: A, then B over it, then A
// again over B while A lies dead or is in its leg chop.

namespace korvell {

struct Game;

void drawFighters(Game& game);

}  // namespace korvell
