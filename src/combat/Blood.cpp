// Blood, drawn over the fighters every frame: the spurt from a beheaded
// body's neck, and the splash where a blow has just landed. Neither is ever
// mirrored. The splash has one cell for both fighters, kept from frame to
// frame and from round to round; a fighter takes it only while it reels or
// collapses, so a splash that outlasts those states stays where it was.

#include "combat/CombatSteps.h"
#include "game/Game.h"

namespace korvell {

namespace {

constexpr const char* spurtPictures[] = {
    "KORVELL/sprites/gicle1.gif",
    "KORVELL/sprites/gicle2.gif",
    "KORVELL/sprites/gicle3.gif",
};
constexpr const char* splashPicture = "KORVELL/sprites/sang.gif";

// Spurt frames 1-3 rise from the neck of the standing body, 4-6 from the
// body on the ground.
constexpr int lastStandingSpurt = 3;
constexpr int lastSpurt = 6;

// The states in which a bleeding fighter takes the splash cell.
bool takesSplashCell(State state) {
    switch (state) {
        case State::mort:
        case State::mortR:
        case State::touche1:
        case State::touche1R:
        case State::tombe1:
        case State::tombe1R: return true;
        default: return false;
    }
}

void drawEffect(Game& game, const char* picture, int x, int y) {
    game.blood.effectImg = game.platform.loadImage(picture);
    game.platform.drawImage(game.blood.effectImg, x, y);
}

void drawSpurt(Game& game, const Fighter& f) {
    if (!isBeheaded(f.state) || f.spurtFrame < 1 || f.spurtFrame > lastSpurt) return;
    BloodEffects& blood = game.blood;
    if (f.spurtFrame <= lastStandingSpurt) {
        blood.spurtX = f.posX * 8 + 1;
        blood.spurtY = (f.head.row - 2) * 8;
    } else {
        blood.spurtX = f.posX * 8;
        blood.spurtY = (f.body.row - 3) * 8 - 2;
    }
    drawEffect(game, spurtPictures[(f.spurtFrame - 1) % 3], blood.spurtX, blood.spurtY);
}

// The splash sits one row above the attacker's weapon row; fighter B's one
// column further right of its own column than fighter A's.
void drawSplash(Game& game, const Fighter& f, const Fighter& attacker, int columnOffset) {
    if (f.bleed == Flag::non) return;
    BloodEffects& blood = game.blood;
    if (takesSplashCell(f.state)) {
        blood.splashCol = f.posX + columnOffset;
        blood.splashRow = attacker.blade.row - 1;
    }
    blood.splashX = blood.splashCol * 8;
    blood.splashY = blood.splashRow * 8;
    drawEffect(game, splashPicture, blood.splashX, blood.splashY);
}

}  // namespace

void drawBlood(Game& game) {
    drawSpurt(game, game.A);
    drawSpurt(game, game.B);
    drawSplash(game, game.A, game.B, 0);
    drawSplash(game, game.B, game.A, 1);
}

}  // namespace korvell
