// Keeps the fighters at least four columns apart and inside the arena, once
// per tick after both updates. The fighter pressing toward the other is the
// one moved back; two fighters standing too close both step apart. The one
// way through is a forward roll under a jump.

#include "fighter/Spacing.h"

#include <algorithm>

#include "fighter/Side.h"

namespace korvell {

namespace {

constexpr int minimumGap = 4;

struct Limits {
    int low, high;
};
constexpr Limits playLimits{6, 31};
constexpr Limits screenLimits{1, 39};  // while a scripted walk carries a fighter

// A fighter presses toward the other in the flying neck chop, in the forward
// roll, or with its forward word (held, or kept while busy).
bool presses(const Side& side) {
    return side.in(State::decapite) || side.in(State::rouladeAV) ||
           side.me.direction == Side::screenWord(side.forward());
}

bool rollsUnderJump(const Side& roller) {
    return roller.in(State::rouladeAV) && roller.other.state == roller.word(State::saute);
}

}  // namespace

void keepApart(Game& game) {
    const Side a = Side::current(game, Who::A);
    const Side b = Side::current(game, Who::B);

    int& distance = game.round.distance;  // scratch: the gap, worked out before each test
    if (!rollsUnderJump(a) && !rollsUnderJump(b)) {
        // A first: B's test sees the gap A's push has left.
        for (const Side* side : {&a, &b}) {
            if (!presses(*side)) continue;
            distance = side->gapAhead();
            if (distance < minimumGap) side->step(-side->forward());
        }
        if (a.in(State::debout) && b.in(State::debout)) {
            distance = a.gapAhead();
            if (distance < minimumGap) {
                a.step(-a.forward());
                b.step(-b.forward());
            }
        }
    }

    // The entrance walk and the walk in from the left only happen in "normal".
    const RoundState& round = game.round;
    bool scripted = game.A.exitWalk == Flag::oui || game.B.exitWalk == Flag::oui;
    if (round.orientation != Orientation::inverse) {
        scripted = scripted || round.entranceWalk == Flag::oui || game.A.enterFromLeft == Flag::oui;
    }
    const Limits limits = scripted ? screenLimits : playLimits;
    for (Fighter* f : {&game.A, &game.B}) f->posX = std::clamp(f->posX, limits.low, limits.high);
}

}  // namespace korvell
