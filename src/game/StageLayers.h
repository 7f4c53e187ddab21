#pragma once
// The first and last things drawn in every frame: the stage's back layer and
// edge layers, which repaint the strip where everything moves, and the
// foreground (tree layers, the sorcerer's fireball, the end-of-game texts).

namespace korvell {

struct Game;

void drawBackLayer(Game& game);
void drawForeground(Game& game);

}  // namespace korvell
