/*
 * Turns plain state and frame words into their R twins and carries the Side view's out-of-line
 * members. State twins come from a linear search of a table of pairs. Frame twins come from
 * shifting the index by baseFrameCount, except for two frames that have their own twins. A Side
 * holds references to the game, its fighter and the opponent. Its methods write the fighter's
 * state, start tick, busy flag and zone columns in the block's form.
 */
#include "fighter/Side.h"

#include <utility>

namespace korvell {

namespace {

// Each plain state word and its R twin. The R goes at the end, except for the
// guard entries, where it stands before the digit.
constexpr std::pair<State, State> stateTwins[] = {
    {State::attente, State::attenteR},
    {State::debout, State::deboutR},
    {State::avance, State::avanceR},
    {State::avance1, State::avance1R},
    {State::avance2, State::avance2R},
    {State::avance3, State::avance3R},
    {State::avance4, State::avance4R},
    {State::recule, State::reculeR},
    {State::recule1, State::recule1R},
    {State::recule2, State::recule2R},
    {State::recule3, State::recule3R},
    {State::recule4, State::recule4R},
    {State::saute, State::sauteR},
    {State::assis, State::assisR},
    {State::assis2, State::assis2R},
    {State::releve, State::releveR},
    {State::rouladeAV, State::rouladeAVR},
    {State::finderoulade, State::finderouladeR},
    {State::rouladeAR, State::rouladeARR},
    {State::protegeH1, State::protegeHR1},
    {State::protegeH, State::protegeHR},
    {State::protegeD1, State::protegeDR1},
    {State::protegeD, State::protegeDR},
    {State::cou, State::couR},
    {State::devant, State::devantR},
    {State::genou, State::genouR},
    {State::araignee, State::araigneeR},
    {State::coupdepied, State::coupdepiedR},
    {State::coupdetete, State::coupdeteteR},
    {State::decapite, State::decapiteR},
    {State::front, State::frontR},
    {State::retourne, State::retourneR},
    {State::vainqueur, State::vainqueurR},
    {State::vainqueurKO, State::vainqueurKOR},
    {State::touche, State::toucheR},
    {State::touche1, State::touche1R},
    {State::tombe, State::tombeR},
    {State::tombe1, State::tombe1R},
    {State::mort, State::mortR},
    {State::mortdecap, State::mortdecapR},
};

}  // namespace

// An R word is not in the plain column, so twinning it again returns it unchanged.
State rTwin(State plain) {
    for (const auto& [p, r] : stateTwins) {
        if (p == plain) return r;
    }
    return plain;
}

bool isRTwin(State state) {
    for (const auto& twins : stateTwins) {
        if (twins.second == state) return true;
    }
    return false;
}

// Base frame i (1..baseFrameCount) maps to i + baseFrameCount; any index outside that range, 0
// included, is returned as it is.
Frame rTwin(Frame plain) {
    // The recoil's and the fall's last frames stand outside the base frames.
    if (plain == Frame::touche4) return Frame::touche4R;
    if (plain == Frame::tombe4) return Frame::tombe4R;
    const int index = static_cast<int>(plain);
    if (index < 1 || index > baseFrameCount) return plain;
    return static_cast<Frame>(index + baseFrameCount);
}

Side::Side(Game& g, Who who, bool rBlock)
    : game(g),
      me(g.fighter(who)),
      other(g.fighter(otherOf(who))),
      who_(who),
      r_(rBlock) {}

// A fighter view's R block follows the shared orientation, so both fighters switch together when
// turnAround flips it.
Side Side::current(Game& game, Who who) {
    return Side(game, who, game.round.orientation == Orientation::inverse);
}

// Unlike enter, this restarts the clock so t() reads 0 this tick, and sets busy so the move runs
// to its end.
void Side::start(State plain) const {
    me.state = word(plain);
    me.stateStart = game.round.tick;
    me.busy = Flag::oui;
}

// For a left-facing fighter col(4) is posX and col(0) is posX + 4.
void Side::placeZones(int headO, int neckO, int bodyO, int legsO) const {
    me.head.col = col(headO);
    me.neck.col = col(neckO);
    me.body.col = col(bodyO);
    me.legs.col = col(legsO);
}

}  // namespace korvell
