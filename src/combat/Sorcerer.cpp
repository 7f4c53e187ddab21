// The sorcerer round. Fighter B plays the sorcerer and its weapon point is
// the fireball: the casting cycle moves it along its columns, and the
// fireball test, first in fighter A's part, kills A when it lies on A's neck
// or legs. The round's start, the sorcerer's defeat and the ending scene are
// the round-state dispatcher's.
#include "combat/Sorcerer.h"

#include <optional>

#include "game/Game.h"
#include "game/Theme.h"

namespace korvell {

namespace {

// ---- the fireball test ----------------------------------------------------------

constexpr int safeUpToColumn = 6;  // the fireball never reaches A this far left

// The fireball strikes a zone from two columns short of it to the zone's own.
bool onZone(const WeaponPoint& fireball, const BodyZone& zone) {
    return zone.col - 2 <= fireball.col && fireball.col <= zone.col && zone.row == fireball.row;
}

bool fireballReaches(const Game& game) {
    const Fighter& a = game.A;
    if (a.posX <= safeUpToColumn) return false;
    return onZone(game.B.blade, a.neck) || onZone(game.B.blade, a.legs);
}

// A dies at once and the game is lost; the sorcerer stops casting.
void strike(Game& game) {
    const int tick = game.round.tick;
    Fighter& a = game.A;
    Fighter& b = game.B;
    a.state = State::mortSORCIER;
    a.busy = Flag::oui;
    a.stateStart = tick;
    a.bleed = Flag::non;
    b.state = State::sorcierFINI;
    b.busy = Flag::oui;
    b.stateStart = tick;
    b.bleed = Flag::non;
    game.round.gameStatus = GameStatus::perdu;
}

// ---- the casting cycle ----------------------------------------------------------

// One window of the cycle, from tick `from` up to the next row's; the rows
// stand from the latest window down and the first that holds acts. An empty
// field is left as it is.
struct CastWindow {
    int from;
    std::optional<int> fireballCol = {};
    std::optional<int> fireballRow = {};
    std::optional<Frame> frame = {};
    std::optional<int> posX = {};
    bool cast = false;
};

constexpr int standingCol = 33;  // where the sorcerer stands between casts
constexpr int castingCol = 31;   // he steps forward to cast
constexpr int parkedCol = 34;    // behind him, where the fireball is not drawn
constexpr int neckRow = 16;
constexpr int bodyRow = 18;
constexpr int legsRow = 20;
constexpr int cycleLength = 342;

// The first fireball leaves at the neck's height, drops to the body's at
// column 23 and to the legs' from 20 on; the second flies at the neck's all
// the way. Each moves 3 columns every 10 ticks.
constexpr CastWindow cycle[] = {
    {.from = 341, .fireballCol = parkedCol},
    {.from = 331, .fireballCol = 9},
    {.from = 321, .fireballCol = 11},
    {.from = 311, .fireballCol = 14},
    {.from = 301, .fireballCol = 17},
    {.from = 291, .fireballCol = 20},
    {.from = 281, .fireballCol = 23, .frame = Frame::sorcier1, .posX = standingCol},
    {.from = 271, .fireballCol = 26},
    {.from = 262},
    {.from = 261, .fireballRow = neckRow, .frame = Frame::sorcier2, .posX = castingCol, .cast = true},
    {.from = 181, .fireballCol = parkedCol},
    {.from = 171, .fireballCol = 9},
    {.from = 161, .fireballCol = 11},
    {.from = 151, .fireballCol = 14},
    {.from = 141, .fireballCol = 17},
    {.from = 131, .fireballCol = 20, .fireballRow = legsRow},
    {.from = 121, .fireballCol = 23, .fireballRow = bodyRow, .frame = Frame::sorcier1, .posX = standingCol},
    {.from = 111, .fireballCol = 26},
    {.from = 102},
    {.from = 101, .frame = Frame::sorcier2, .posX = castingCol, .cast = true},
};

const CastWindow* windowAt(int t) {
    for (const CastWindow& w : cycle) {
        if (t >= w.from) return &w;
    }
    return nullptr;  // the cycle's first 101 ticks
}

void act(Game& game, Fighter& me, const CastWindow& w) {
    if (w.fireballCol) me.blade.col = *w.fireballCol;
    if (w.fireballRow) me.blade.row = *w.fireballRow;
    if (w.frame) me.sprite = *w.frame;
    if (w.posX) me.posX = *w.posX;
    if (w.cast) playEffect(game, sound::swing);
}

// Between casts he stands with the fireball in his hand, in front of him.
void standReady(Fighter& me) {
    me.sprite = Frame::sorcier1;
    me.posX = standingCol;
    me.blade.col = me.posX + 4;
    me.blade.row = neckRow;
    me.legs.row = legsRow;
    me.bleed = Flag::non;
}

}  // namespace

Entry fireballHitTest(Game& game) {
    Fighter& a = game.A;
    if (fireballReaches(game)) {
        game.gnome.postRoundActive = Flag::non;
        // A second strike of a lost game changes nothing.
        if (game.round.gameStatus != GameStatus::perdu) strike(game);
        return Entry::FighterAStateDispatch;
    }
    if (a.busy == Flag::oui) return Entry::FighterAStateDispatch;
    a.bleed = Flag::non;
    return Entry::FighterAInput;
}

Flow sorcerer(const Side& side) {
    Fighter& me = side.me;
    me.head.col = me.neck.col = me.body.col = me.legs.col = me.posX;
    const int t = side.t();
    if (t >= cycleLength) {
        me.sprite = Frame::sorcier1;
        me.stateStart = side.game.round.tick;  // a new cycle
    } else if (const CastWindow* w = windowAt(t)) {
        act(side.game, me, *w);
    } else {
        standReady(me);
    }
    return Flow::EndUpdate;
}

}  // namespace korvell
