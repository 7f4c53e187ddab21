#pragma once
// Combat's steps in the frame pass: the hit tests, the severed head's flight
// and the gnome's timing; and its parts of the drawing.

#include "game/Entry.h"

namespace korvell {

Entry fighterAHitTests(Game& game);
Entry fighterBBladeHitTest(Game& game);
Entry headFlight(Game& game);
Entry gnomePhaseUpdate(Game& game);

// Drawing, in the order the scene draws them after the fighters.
void drawBlood(Game& game);
void drawSeveredHead(Game& game);
void drawGnome(Game& game);

}  // namespace korvell
