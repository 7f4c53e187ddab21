// The winner's states. "vainqueur" poses over a beheaded body until the head's
// flight hands the round to the gnome. "vainqueurKO" is the 460 ticks after a
// kill by blows: the winner turns, takes at most one step toward a gap of 5
// columns, kicks the body, poses, and then starts the gnome's phase itself.
// "victoire" is fighter A's pose at the end of the game, after the sorcerer.

#include "combat/Reactions.h"

namespace korvell {

namespace {

// The winner of a round stands tall: head cuttable, no splash, legs down,
// zones on its front edge and the blade on its back edge.
void winnerPosture(const Side& side) {
    Fighter& me = side.me;
    me.decapitable = Flag::oui;
    me.bleed = Flag::non;
    side.placeWeapon(Side::backEdge);
    me.legs.row = Side::floorRow;
    side.placeZones(Side::frontEdge);
}

// A frame shown once t has passed `after`; each later row passed overrides.
struct FrameAfter {
    int after;
    Frame frame;
};

constexpr FrameAfter beheadingPose[] = {
    {35, Frame::vainqueur2},
    {70, Frame::vainqueur3},
    {170, Frame::vainqueur2},
    {200, Frame::vainqueur1},
};

constexpr FrameAfter finalPose[] = {
    {20, Frame::vainqueur1},
    {40, Frame::vainqueur2},
    {60, Frame::vainqueur3},
    {160, Frame::vainqueur2},
    {180, Frame::vainqueur1},
};
constexpr int gameWonAfter = 180;

template <std::size_t N>
void showPose(const Side& side, Frame first, const FrameAfter (&pose)[N]) {
    side.show(first);
    for (const FrameAfter& row : pose) {
        if (side.t() > row.after) side.show(row.frame);
    }
}

// When the late frames begin: "vainqueur2" before the last pose, and "pied1"
// with the body's last frame after the kick. Fighter A's plain sequence has
// its own times; its R sequence and both of B's share theirs.
struct KnockOutTimes {
    int secondPoseFrom;
    int kickFollowFrom;
};
constexpr KnockOutTimes knockOutTimes[2][2] = {
    {{391, 151}, {381, 171}},  // A: plain, R
    {{381, 171}, {381, 171}},  // B: plain, R
};

// "vainqueurKO", largest window first; two rows begin at a time of the
// fighter's own (`from` then shows fighter A's plain one).
enum class Act { none, frame, step, kick, bodyLastFrame };
struct KoBeat {
    int from;
    Act act;
    Frame frame;
    bool fallsThrough = false;
    int KnockOutTimes::*fromOfFighter = nullptr;
};
constexpr KoBeat knockOutBeats[] = {
    {411, Act::frame, Frame::vainqueur1},
    {391, Act::frame, Frame::vainqueur2, false, &KnockOutTimes::secondPoseFrom},
    {281, Act::frame, Frame::vainqueur3},
    {246, Act::frame, Frame::vainqueur2},
    {211, Act::frame, Frame::vainqueur1},
    {201, Act::frame, Frame::debout},
    {151, Act::bodyLastFrame, Frame::pied1, false, &KnockOutTimes::kickFollowFrom},
    {142, Act::none, Frame::unset},
    {141, Act::kick, Frame::pied2},
    {111, Act::frame, Frame::pied1},
    {81, Act::frame, Frame::debout},
    {72, Act::none, Frame::unset},
    {71, Act::step, Frame::marche3},
    {61, Act::frame, Frame::debout},
    {46, Act::frame, Frame::retourne3},
    {31, Act::frame, Frame::retourne2},
    {16, Act::frame, Frame::retourne1, true},
    // t <= 15: the frame stays as it was when the loser fell; falls through
};
constexpr int gnomePhaseAfter = 460;

const KoBeat* knockOutBeatAt(int t, const KnockOutTimes& times) {
    for (const KoBeat& beat : knockOutBeats) {
        const int from = beat.fromOfFighter != nullptr ? times.*beat.fromOfFighter : beat.from;
        if (t >= from) return &beat;
    }
    return nullptr;
}

constexpr int gapToBody = 5;
constexpr int kickPush = 2;

// The gnome comes in from the left edge and the head is put out of sight:
// a round won by blows has none.
constexpr int gnomeStartX = 3;
constexpr int noHeadX = 270;

// At t = 71 the winner steps once toward a gap of exactly 5 columns.
void stepTowardGap(const Side& side) {
    const int distance = side.gapAhead();
    side.game.round.distance = distance;
    if (distance == gapToBody) return;
    side.show(Frame::marche3);
    side.step(distance < gapToBody ? -side.forward() : side.forward());
}

// The gnome's phase begins: from the next tick on no fighter logic runs. The
// gnome is timed on fighter A's start tick, whichever fighter won.
Flow startGnomePhase(Game& game) {
    game.gnome.postRoundActive = Flag::oui;
    game.A.stateStart = game.round.tick;
    game.gnome.gnomeX = gnomeStartX;
    game.head.headX = noHeadX;
    return Flow::JumpToDrawing;
}

}  // namespace

Flow beheadingVictory(const Side& side) {
    winnerPosture(side);
    side.me.blade.row = Side::raisedBlade;
    showPose(side, Frame::vainqueur1, beheadingPose);
    return Flow::FallThrough;
}

Flow knockOutVictory(const Side& side) {
    winnerPosture(side);  // the blade's row stays as it was
    const int t = side.t();
    if (t > gnomePhaseAfter) return startGnomePhase(side.game);

    const KnockOutTimes& times = knockOutTimes[side.isB() ? 1 : 0][side.rBlock() ? 1 : 0];
    const KoBeat* beat = knockOutBeatAt(t, times);
    if (beat == nullptr) return Flow::FallThrough;

    Fighter& body = side.other;
    switch (beat->act) {
        case Act::none: break;
        case Act::frame: side.show(beat->frame); break;
        case Act::step: stepTowardGap(side); break;
        case Act::kick:
            side.show(beat->frame);
            body.sprite = side.word(Frame::mort3);
            body.posX += kickPush * side.forward();
            break;
        case Act::bodyLastFrame:
            side.show(beat->frame);
            body.sprite = side.word(Frame::mort4);
            break;
    }
    return beat->fallsThrough ? Flow::FallThrough : Flow::EndUpdate;
}

// Fighter A's last pose: nothing else of the fighters' part runs meanwhile.
// At its end the game is won; "fini" has no handler, so the pose stays.
Flow finalVictory(const Side& side) {
    showPose(side, Frame::protegeH, finalPose);
    if (side.t() > gameWonAfter) {
        side.me.state = State::fini;
        side.game.round.gameStatus = GameStatus::gagne;
    }
    return Flow::JumpToDrawing;
}

}  // namespace korvell
