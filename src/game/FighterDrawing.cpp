#include "game/FighterDrawing.h"

#include "game/Game.h"
#include "game/SpriteTable.h"

namespace korvell {

namespace {

// How a draw class puts the picture on the page: unmirrored at its own size,
// or mirrored into a box from (px + right, py) down to (px + left, py + 79).
struct Placement {
    DrawClass drawClass;
    bool mirrored;
    int right;
    int left;
};

// Fighter B's class words read mirrored against A's.
constexpr Placement placementsA[] = {
    {DrawClass::normal, false, 0, 0},
    {DrawClass::inverse, true, 39, 0},     // 40 wide
    {DrawClass::large1R, true, 39, -8},    // 48 wide
    {DrawClass::large3R, true, 40, -23},   // 64 wide
    {DrawClass::large4R, true, 41, -31},   // 73 wide
};
constexpr Placement placementsB[] = {
    {DrawClass::normal, true, 39, 0},
    {DrawClass::large1, true, 39, -8},
    {DrawClass::large3, true, 40, -23},
    {DrawClass::large4, true, 41, -31},
    {DrawClass::inverse, false, 0, 0},
};
constexpr int boxHeight = 80;

const Placement* placementOf(Who fighter, DrawClass drawClass) {
    const auto& table = fighter == Who::A ? placementsA : placementsB;
    for (const Placement& placement : table) {
        if (placement.drawClass == drawClass) return &placement;
    }
    return nullptr;  // a class outside the fighter's list draws nothing
}

// The sprite's cell (counted from 0) and top-left pixel, from the column and
// the head row.
void placeSprite(Fighter& f) {
    f.spriteCol = f.posX - 1;
    f.spriteRow = f.head.row - 3;
    f.pixelX = f.spriteCol * 8;
    f.pixelY = f.spriteRow * 8;
}

void drawSprite(Platform& p, const Fighter& f, const Placement& placement) {
    if (!placement.mirrored) {
        p.drawImage(f.spriteImg, f.pixelX, f.pixelY);
        return;
    }
    p.drawImageMirrored(f.spriteImg, f.pixelX + placement.right, f.pixelY, f.pixelX + placement.left,
                        f.pixelY + boxHeight - 1);
}

void lookUpPlaceAndDraw(Game& game, Who id) {
    Fighter& f = game.fighter(id);
    lookUpSprite(game, id);
    placeSprite(f);
    if (const Placement* placement = placementOf(id, f.drawClass)) drawSprite(game.platform, f, *placement);
}

// A lying dead or in its leg chop covers B where they overlap.
bool drawsADeadOrLow(State state) { return isDead(state) || state == State::genou || state == State::genouR; }

// No frame of those states has the 73-pixel class, which is not drawn again.
bool drawnAgain(DrawClass drawClass) {
    return drawClass == DrawClass::normal || drawClass == DrawClass::inverse ||
           drawClass == DrawClass::large3R || drawClass == DrawClass::large1R;
}

}  // namespace

void drawFighters(Game& game) {
    lookUpPlaceAndDraw(game, Who::A);
    lookUpPlaceAndDraw(game, Who::B);
    Fighter& a = game.A;
    if (drawsADeadOrLow(a.state) && drawnAgain(a.drawClass)) {
        placeSprite(a);
        drawSprite(game.platform, a, *placementOf(Who::A, a.drawClass));
    }
}

}  // namespace korvell
