#pragma once
// The HUD on the stage picture's top rows: both scores, the guardian number or
// the round timer, the energy pips, and the version text while V is held.

namespace korvell {

struct Game;

namespace hud {
constexpr int fieldRow = 6;     // row of the score, level and timer fields
constexpr char block = '\xdb';  // character 219, a full block
constexpr const char* versionText = "QZ VERSION";
}  // namespace hud

// Every frame, after the back layer, the round-end wait and the round timer:
// erases and prints the fields, paints the sorcerer-round overlays, erases the
// pips of the energy lost and prints the version text.
void drawHud(Game& game);

}  // namespace korvell
