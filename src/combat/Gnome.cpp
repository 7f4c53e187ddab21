// The gnome that clears the stage after a round: it walks in from the left,
// stops at the loser's body and laughs, then walks on dragging the body one
// column at a time, and once past the right edge hands the round back to the
// round flow (the winner's exit walk in a solo game, its time bonus in a
// two-player one).
//
// Its timer is stateStartA: fighter logic does not run during the phase.
#include "combat/CombatSteps.h"
#include "fighter/Side.h"
#include "game/Game.h"

namespace korvell {

namespace {

constexpr const char* gnomePictures[] = {
    "KORVELL/sprites/gnome1.gif", "KORVELL/sprites/gnome2.gif",     "KORVELL/sprites/gnome3.gif",
    "KORVELL/sprites/gnome4.gif", "KORVELL/sprites/gnomerire1.gif", "KORVELL/sprites/gnomerire2.gif",
};
constexpr int groundY = 144;
constexpr int stepPixels = 7;
constexpr int rightmostX = 350;  // held here once off the screen

// ---- timing -------------------------------------------------------------------

// A walk cycle of 102 ticks: four steps of 7 pixels, each showing its frame
// from that tick on; the tick after the last step starts the next cycle.
struct WalkStep {
    int at;
    int frame;
};
constexpr WalkStep walkSteps[] = {{24, 2}, {47, 3}, {71, 4}, {101, 1}};
constexpr int walkCycle = 101;
constexpr int firstStepAt = 24;

void walkTick(Game& game, int t) {
    Gnome& gnome = game.gnome;
    if (t > walkCycle) {
        game.A.stateStart = game.round.tick;
        return;
    }
    for (const WalkStep& step : walkSteps) {
        if (t == step.at) {
            gnome.gnomeFrame = step.frame;
            gnome.gnomeX += stepPixels;
            return;
        }
    }
    if (t < firstStepAt) gnome.gnomeFrame = 1;
}

// The laugh alternates its two frames, timed on the walk's timer as it stood
// when the gnome reached the body, and ends after t = 200.
struct LaughWindow {
    int after;  // holds when t > after
    int frame;
};
constexpr LaughWindow laugh[] = {{190, 5}, {150, 6}, {120, 5}, {90, 6}, {60, 5}, {30, 6}};
constexpr int laughEnd = 200;
constexpr int laughFirstFrame = 5;

void laughTick(Game& game, int t) {
    Gnome& gnome = game.gnome;
    if (t > laughEnd) {
        gnome.gnomeLaughDone = Flag::oui;
        game.A.stateStart = game.round.tick;  // the next tick starts a fresh walk cycle
        return;
    }
    gnome.gnomeFrame = laughFirstFrame;
    for (const LaughWindow& w : laugh) {
        if (t > w.after) {
            gnome.gnomeFrame = w.frame;
            return;
        }
    }
}

// ---- drawing part: the round-exit flags, the arrival and the drag ------------

// Once past the right edge, at every step: the winner walks off (solo, once
// the body lies at the right edge) or counts its time bonus (two players).
void raiseRoundExitFlags(Game& game) {
    const bool solo = game.match.gameMode == Mode::solo;
    auto raiseFor = [&](Fighter& winner, const Fighter& loser) {
        if (!isDead(loser.state)) return;
        if (game.match.gameMode == Mode::vs) winner.timeBonus = Flag::oui;
        if (solo && loser.posX >= 37) {
            winner.exitWalk = Flag::oui;
            winner.busy = Flag::non;
        }
    };
    raiseFor(game.A, game.B);
    raiseFor(game.B, game.A);
}

// A body facing right is met 20 pixels past its sprite's left edge and
// dragged from 56; a body facing left is met at its left edge and dragged
// from 35. A lies facing right in the plain words, B in the R words.
struct BodyReach {
    int meet;
    int drag;
};
constexpr BodyReach facingRight{20, 56};
constexpr BodyReach facingLeft{0, 35};

// pixelX is the sprite's left edge as drawn earlier in this frame, so the
// body moves at most one column a frame.
void meetAndDrag(Game& game, Fighter& body, bool isA) {
    if (!isDead(body.state)) return;
    const bool facesRight = isA != isRTwin(body.state);
    const BodyReach reach = facesRight ? facingRight : facingLeft;
    Gnome& gnome = game.gnome;
    if (gnome.gnomeX > body.pixelX + reach.meet) gnome.gnomeAtBody = Flag::oui;
    if (gnome.gnomeX > body.pixelX + reach.drag) body.posX += 1;
}

}  // namespace

Entry gnomePhaseUpdate(Game& game) {
    const Gnome& gnome = game.gnome;
    if (gnome.postRoundActive != Flag::oui) return Entry::SceneDraw;
    const int t = game.round.tick - game.A.stateStart;
    const bool laughing = gnome.gnomeLaughDone != Flag::oui && gnome.gnomeAtBody == Flag::oui;
    if (laughing) {
        laughTick(game, t);
    } else {
        walkTick(game, t);
    }
    return Entry::SceneDraw;
}

void drawGnome(Game& game) {
    Gnome& gnome = game.gnome;
    if (gnome.postRoundActive == Flag::oui) {
        if (gnome.gnomeX > rightmostX) {
            gnome.gnomeX = rightmostX;
            raiseRoundExitFlags(game);
        }
        if (gnome.gnomeFrame >= 1 && gnome.gnomeFrame <= 6) {
            Platform& p = game.platform;
            gnome.gnomeImg = p.loadImage(gnomePictures[gnome.gnomeFrame - 1]);
            p.drawImage(gnome.gnomeImg, gnome.gnomeX, groundY);
        }
    }
    // Outside the phase the gnome waits at x 23, which no body on the
    // fighting ground can meet.
    meetAndDrag(game, game.A, true);
    meetAndDrag(game, game.B, false);
}

}  // namespace korvell
