// The spacing rule and the arena limits, as a table of situations.

#include "fighter/FighterFixture.h"
#include "fighter/Spacing.h"

namespace korvell {
namespace {

// One fighter's state, held direction and column for a case.
struct FighterAt {
    State state;
    Direction direction;
    int posX;
};

struct SpacingCase {
    const char* name;
    Orientation orientation;
    FighterAt a, b;
    // The columns expected after one call to `keepApart`.
    int expectedA, expectedB;
};

using D = Direction;
using S = State;
constexpr Orientation normal = Orientation::normal;
constexpr Orientation inverse = Orientation::inverse;

// Each row sets both fighters and checks one `keepApart`. For example, both standing at 12 and 15
// are pushed to 11 and 16, while A walking into B from 12 loses the whole column and ends at 11.
TEST(Spacing, KeepsFightersFourApart) {
    const SpacingCase cases[] = {
        {"A walks into standing B", normal, {S::avance1, D::droite, 12}, {S::debout, D::neutre, 15}, 11, 15},
        {"both standing 3 apart", normal, {S::debout, D::neutre, 12}, {S::debout, D::neutre, 15}, 11, 16},
        {"both standing 4 apart", normal, {S::debout, D::neutre, 12}, {S::debout, D::neutre, 16}, 12, 16},
        {"both pressing: only A moves", normal, {S::avance, D::droite, 12}, {S::avance, D::gauche, 15}, 11, 15},
        {"both pressing at 2", normal, {S::avance, D::droite, 12}, {S::avance, D::gauche, 14}, 11, 15},
        {"B presses alone", normal, {S::protegeH, D::hautG, 12}, {S::avance1, D::gauche, 15}, 12, 16},
        {"a busy fighter keeps its forward word", normal, {S::devant, D::droite, 12}, {S::debout, D::neutre, 15}, 11, 15},
        {"flying neck chop presses", normal, {S::decapite, D::gauche, 12}, {S::debout, D::neutre, 15}, 11, 15},
        {"forward roll presses", normal, {S::rouladeAV, D::basD, 12}, {S::debout, D::neutre, 15}, 11, 15},
        {"roll under a jump passes", normal, {S::rouladeAV, D::basD, 14}, {S::saute, D::haut, 14}, 14, 14},
        {"B rolls under A's jump", normal, {S::saute, D::haut, 14}, {S::rouladeAV, D::basG, 12}, 14, 12},
        {"the neck chop is no longer a jump", normal, {S::rouladeAV, D::basD, 14}, {S::cou, D::haut, 15}, 13, 15},
        {"passed, nobody pressing", normal, {S::retourne, D::neutre, 20}, {S::retourne, D::neutre, 14}, 20, 14},
        {"inverse: A walks into B", inverse, {S::avanceR, D::gauche, 15}, {S::deboutR, D::neutre, 12}, 16, 12},
        {"inverse: both standing", inverse, {S::deboutR, D::neutre, 15}, {S::deboutR, D::neutre, 12}, 16, 11},
        {"inverse: plain words do not press", inverse, {S::decapite, D::neutre, 15}, {S::debout, D::neutre, 12}, 15, 12},
        {"inverse: roll under a jump", inverse, {S::sauteR, D::haut, 15}, {S::rouladeAVR, D::basD, 15}, 15, 15},
    };
    // The platform is shared, but each case gets a new `Game`, so nothing carries over from one
    // row to the next.
    HeadlessPlatform platform{KORVELL_ASSET_ROOT};
    for (const SpacingCase& c : cases) {
        Game game{platform};
        game.round.orientation = c.orientation;
        // With no entrance walk and no exit walks set, the arena limits of the play state apply.
        game.round.entranceWalk = Flag::non;
        for (auto [f, at] : {std::pair{&game.A, c.a}, std::pair{&game.B, c.b}}) {
            f->state = at.state;
            f->direction = at.direction;
            f->posX = at.posX;
            f->exitWalk = Flag::non;
        }
        // The rule is applied once, directly, without running a tick.
        keepApart(game);
        EXPECT_EQ(game.A.posX, c.expectedA) << c.name;
        EXPECT_EQ(game.B.posX, c.expectedB) << c.name;
    }
}

struct LimitCase {
    const char* name;
    Orientation orientation;
    // `entrance` sets the round's entrance walk, `exitA` and `exitB` set each fighter's exit walk,
    // and `fromLeft` sets A's `enterFromLeft`.
    bool entrance, exitA, exitB, fromLeft;
    int posA, posB, expectedA, expectedB;
};

// In play the columns are held to 6 through 31. The entrance walk widens this to 1 through 36, and
// 0 and 40 still come in to 1 and 39. In the inverse orientation the entrance walk and the walk in
// from the left are not counted.
TEST(Spacing, ArenaLimits) {
    const LimitCase cases[] = {
        {"in play", normal, false, false, false, false, 2, 35, 6, 31},
        {"in play, inverse", inverse, false, false, false, false, 35, 2, 31, 6},
        {"entrance walk", normal, true, false, false, false, 1, 36, 1, 36},
        {"beyond the screen", normal, true, false, false, false, 0, 40, 1, 39},
        {"A's exit walk", normal, false, true, false, false, 0, 20, 1, 20},
        {"B's exit walk holds A to the screen too", normal, false, false, true, false, 3, 38, 3, 38},
        {"time-up exits, inverse", inverse, false, true, true, false, 39, 1, 39, 1},
        {"walk in from the left", normal, false, false, false, true, 2, 33, 2, 33},
        {"the entrance walk does not count in inverse", inverse, true, false, false, false, 36, 1, 31, 6},
        {"nor the walk in from the left", inverse, false, false, false, true, 36, 1, 31, 6},
    };
    HeadlessPlatform platform{KORVELL_ASSET_ROOT};
    for (const LimitCase& c : cases) {
        Game game{platform};
        game.round.orientation = c.orientation;
        game.round.entranceWalk = flagOf(c.entrance);
        game.A.exitWalk = flagOf(c.exitA);
        game.B.exitWalk = flagOf(c.exitB);
        game.A.enterFromLeft = flagOf(c.fromLeft);
        game.A.posX = c.posA;
        game.B.posX = c.posB;
        // Both fighters are neutral, so none of the pressing cases of the spacing rule come into
        // play and only the limits move them.
        game.A.direction = game.B.direction = Direction::neutre;
        keepApart(game);
        EXPECT_EQ(game.A.posX, c.expectedA) << c.name;
        EXPECT_EQ(game.B.posX, c.expectedB) << c.name;
    }
}

}  // namespace
}  // namespace korvell
