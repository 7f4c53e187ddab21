#include "game/StageLayers.h"

#include "game/Game.h"

namespace korvell {

namespace {

constexpr int stripTop = 96;  // the back layer and the tree layers start here
constexpr int rightStripX = 272;
constexpr int noClearColour = -1;

// The left trees show while something stands near the left edge; their clear
// colour is the stage palette's nearest to pure red.
void drawLeftTrees(Game& game) {
    if (!(game.gnome.gnomeX < 40 || game.A.posX < 7 || game.B.posX < 7)) return;
    Platform& p = game.platform;
    const ImageHandle trees = game.images.leftTreesImg;
    p.setClearColour(trees, p.nearestColourIndex(255, 0, 0));
    p.drawImage(trees, 0, stripTop);
}

void drawRightTrees(Game& game) {
    if (!(game.head.headX > 263 || game.B.posX > 30 || game.A.posX > 30 || game.gnome.gnomeX > 256)) return;
    game.platform.drawImage(game.images.rightTreesImg, rightStripX, stripTop);
}

// The fireball's picture at each column it flies through.
const char* fireballPicture(int column) {
    switch (column) {
        case 26:
        case 17:
        case 9: return "KORVELL/sprites/feu1.gif";
        case 23:
        case 14: return "KORVELL/sprites/feu2.gif";
        case 20:
        case 11: return "KORVELL/sprites/feu3.gif";
        default: return nullptr;
    }
}

// Drawn while it flies left of the sorcerer; parked behind him it is not.
void drawFireball(Game& game) {
    const int column = game.B.blade.col;
    const bool flying = game.B.posX - 1 > column && game.round.gameStatus == GameStatus::encours &&
                        game.match.sorcererState == SorcererState::oui;
    if (!flying) return;
    game.fireball.fireballX = (column - 1) * 8;
    game.fireball.fireballY = (game.B.blade.row - 1) * 8;
    const char* picture = fireballPicture(column);
    if (picture == nullptr) return;
    Platform& p = game.platform;
    game.fireball.fireballImg = p.loadImage(picture);
    p.drawImage(game.fireball.fireballImg, game.fireball.fireballX, game.fireball.fireballY);
}

// In the print mode the HUD left (filling the background around the letters).
void drawEndOfGameText(Game& game) {
    Platform& p = game.platform;
    const GameStatus status = game.round.gameStatus;
    if (status == GameStatus::gagne) {
        p.setTextColour(white);
        p.printAt(18, 10, "THANKS BIG BOY");
    }
    if (game.A.state == State::sorcierFINI && status == GameStatus::perdu) {
        p.setTextColour(white);
        p.printAt(18, 12, "YOUR END HAS COME");
    }
}

}  // namespace

// The back layer repaints the strip between the tree layers; the tree layers
// themselves repaint the strips at both edges, the left one whole (its red
// shows here, it only lets things through when drawn in front). So whatever
// was drawn at an edge goes as soon as it stands there no more, and the tree
// layers still come in front only under the foreground's own conditions.
void drawBackLayer(Game& game) {
    Platform& p = game.platform;
    p.drawImage(game.images.backLayerImg, 48, stripTop);
    p.setClearColour(game.images.leftTreesImg, noClearColour);
    p.drawImage(game.images.leftTreesImg, 0, stripTop);
    p.drawImage(game.images.rightTreesImg, rightStripX, stripTop);
}

void drawForeground(Game& game) {
    drawLeftTrees(game);
    drawRightTrees(game);
    drawFireball(game);
    drawEndOfGameText(game);
}

}  // namespace korvell
