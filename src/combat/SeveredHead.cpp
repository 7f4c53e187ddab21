// The severed head: its flight off the body after a beheading (a step of the
// pass after the spacing), and in the gnome phase the gnome's kick and the kicked
// head's tumble along the ground (part of the drawing), with the head and its
// shadow drawn on every frame from the cut to the end of the round.
//
// Two fighter timers are borrowed: stateStartA times the flight (fighter A's
// dying or victory state began with the cut), stateStartB the kicked head
// (fighter logic is frozen during the gnome phase).
#include <algorithm>
#include <cstdint>

#include "combat/CombatSteps.h"
#include "game/Game.h"
#include "game/Theme.h"

namespace korvell {

namespace {

constexpr const char* shadowPicture = "KORVELL/spritesA/teteombre.gif";
constexpr const char* headPictures[] = {
    "KORVELL/spritesA/tetedecap1.gif", "KORVELL/spritesA/tetedecap2.gif", "KORVELL/spritesA/tetedecap3.gif",
    "KORVELL/spritesA/tetedecap4.gif", "KORVELL/spritesA/tetedecap5.gif", "KORVELL/spritesA/tetedecap6.gif",
};
constexpr int shadowY = 168;

// ---- the flight -------------------------------------------------------------

// One stretch of the flight, from tick `from` until the next row's. The
// column is the beheaded fighter's plus an offset: `right` when the head
// flies right (either fighter's head), `leftA` / `leftB` when it flies left.
// A thud sounds only on the row's first tick: the ticks after a bounce keep
// the head where it landed.
struct FlightRow {
    int from;
    int headY;
    int right;
    int leftA;
    int leftB;
    int frame;
    bool thud = false;
};

// Flies for 57 ticks, lands with a thud, rolls, bounces with a second thud at
// 89, hops once more at 105 and rests from 113 on: one column every 8 ticks.
constexpr FlightRow flight[] = {
    {0, 111, 2, 2, -2, 1},
    {9, 111, 3, 1, -3, 2},
    {17, 111, 4, 0, -4, 3},
    {25, 118, 5, -1, -5, 4},
    {33, 125, 6, -2, -6, 5},
    {41, 125, 7, -3, -7, 6},
    {49, 139, 8, -4, -8, 1},
    {57, 159, 9, -5, -9, 2, true},
    {65, 159, 10, -6, -10, 3},
    {73, 159, 11, -7, -11, 4},
    {81, 159, 12, -8, -12, 5},
    {89, 157, 13, -9, -13, 6, true},
    {97, 159, 14, -10, -14, 1},
    {105, 157, 15, -11, -15, 2},
    {113, 164, 16, -12, -16, 3},
};
constexpr int flightTicks = 250;  // the gnome phase begins on the tick after

const FlightRow& flightRowAt(int t) {
    const FlightRow* row = &flight[0];
    for (const FlightRow& r : flight) {
        if (t >= r.from) row = &r;
    }
    return *row;
}

// Both fighters in the right part of the arena: the head flies left,
// whichever fighter lost it and whatever the orientation.
bool fliesLeft(const Game& game) { return game.B.posX > 20 && game.A.posX > 19; }

void startGnomePhase(Game& game) {
    game.gnome.postRoundActive = Flag::oui;
    game.A.stateStart = game.round.tick;  // the gnome's timer
    game.gnome.gnomeX = 3;
}

// ---- the kicked head ----------------------------------------------------------

// One tick of the tumble after the kick: a step of 16 pixels to the right at
// its height and frame, and/or a thud. Ticks not in the table change nothing.
struct TumbleRow {
    int at;
    bool step;
    int headY;
    int frame;
    bool thud;
};

constexpr int tumbleStep = 16;
constexpr TumbleRow tumble[] = {
    {2, false, 0, 0, true},
    {9, true, 153, 2, false},
    {16, true, 151, 1, false},
    {31, true, 151, 6, false},
    {46, true, 151, 5, false},
    {61, true, 151, 4, false},
    {76, true, 159, 3, true},
    {91, true, 159, 2, false},
    {106, true, 151, 1, false},
    {121, true, 151, 6, false},
    {136, true, 151, 5, false},
    {151, true, 157, 4, false},
    {166, true, 159, 3, true},
    {181, true, 159, 2, false},
    {196, true, 151, 1, false},
    {211, true, 151, 6, false},
    {226, true, 151, 5, false},
};

// The gnome kicks the head once it comes within 24 pixels of it, unless it
// is already far right itself; a head at x 284 or more is never kicked.
constexpr int kickReach = 24;
constexpr int kickLimit = 260;
// The tumble thuds only while the head and the gnome are both still on the
// left part of the screen.
constexpr int thudLimit = 256;

void tumbleStepAt(Game& game, int t) {
    SeveredHead& head = game.head;
    for (const TumbleRow& row : tumble) {
        if (row.at != t) continue;
        if (row.thud && head.headX < thudLimit && game.gnome.gnomeX < thudLimit) playEffect(game, sound::thud);
        if (row.step) {
            head.headX += tumbleStep;
            head.headY = row.headY;
            head.headFrame = row.frame;
        }
        return;
    }
}

void kickOrTumble(Game& game) {
    SeveredHead& head = game.head;
    const Gnome& gnome = game.gnome;
    if (head.headKicked != Flag::oui) {
        if (gnome.gnomeX > head.headX - kickReach && gnome.gnomeX < kickLimit) {
            head.headKicked = Flag::oui;
            game.B.stateStart = game.round.tick;
        }
        return;
    }
    tumbleStepAt(game, game.round.tick - game.B.stateStart);
}

// ---- drawing ------------------------------------------------------------------

// The column the flight left in headX as its pixel x. Only ever applied once
// to a column in play; kept within bounds so that a frame drawn without a
// flight step before it cannot overflow (the head then goes off the screen).
int columnToPixel(int column) {
    constexpr std::int64_t bound = 1'000'000;
    const std::int64_t x = (static_cast<std::int64_t>(column) - 1) * 8;
    return static_cast<int>(std::clamp(x, -bound, bound));
}

void drawHeadAndShadow(Game& game) {
    Platform& p = game.platform;
    SeveredHead& head = game.head;
    if (head.headFrame < 1 || head.headFrame > 6) return;
    head.headImg = p.loadImage(headPictures[head.headFrame - 1]);
    head.headShadowImg = p.loadImage(shadowPicture);
    p.drawImage(head.headShadowImg, head.headX, shadowY);
    p.drawImage(head.headImg, head.headX, head.headY);
}

bool wonByBlows(const Game& game) { return isKilledByBlows(game.A.state) || isKilledByBlows(game.B.state); }

}  // namespace

Entry headFlight(Game& game) {
    Fighter& a = game.A;
    Fighter& b = game.B;
    // No head moves while a fighter walks off the screen.
    if (a.exitWalk == Flag::oui || b.exitWalk == Flag::oui) return Entry::SceneDraw;

    const bool headOfA = isBeheaded(a.state);
    if (!headOfA && !isBeheaded(b.state)) return Entry::GnomePhaseUpdate;

    // Either head is timed on A's start tick: B's dying state keeps setting
    // it through its first ticks, so B's head sets off 10 ticks late.
    const int t = game.round.tick - a.stateStart;
    if (t > flightTicks) {
        startGnomePhase(game);
        return Entry::SceneDraw;
    }

    const FlightRow& row = flightRowAt(t);
    const int column = headOfA ? a.posX : b.posX;
    const int offset = !fliesLeft(game) ? row.right : headOfA ? row.leftA : row.leftB;
    SeveredHead& head = game.head;
    head.headX = column + offset;
    head.headY = row.headY;
    head.headFrame = row.frame;
    if (row.thud && t == row.from) playEffect(game, sound::thud);
    return Entry::SceneDraw;
}

void drawSeveredHead(Game& game) {
    SeveredHead& head = game.head;
    if (game.gnome.postRoundActive == Flag::oui) {
        if (wonByBlows(game)) return;  // no head in a round won by blows
        kickOrTumble(game);
        drawHeadAndShadow(game);
        return;
    }
    if (isBeheaded(game.A.state) || isBeheaded(game.B.state)) {
        head.headX = columnToPixel(head.headX);  // the flight left a column
        drawHeadAndShadow(game);
    }
}

}  // namespace korvell
