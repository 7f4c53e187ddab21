#include "fighter/Chains.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "combat/Attacks.h"
#include "combat/Reactions.h"
#include "combat/Sorcerer.h"

namespace korvell {

namespace {

using S = State;
using O = Orientation;

// The chains are built from groups of rows, so a group's handlers go into
// both chains at once.

constexpr ChainRow idleRows[] = {{S::attente, idle}, {S::attenteR, idle}};
constexpr ChainRow standingRows[] = {{S::debout, standing}, {S::deboutR, standing}};
constexpr ChainRow walkRows[] = {
    {S::avance, walk}, {S::avance1, walk}, {S::avance2, walk}, {S::avance3, walk}, {S::avance4, walk},
    {S::avanceR, walk}, {S::avance1R, walk}, {S::avance2R, walk}, {S::avance3R, walk}, {S::avance4R, walk},
    {S::recule, walk}, {S::recule1, walk}, {S::recule2, walk}, {S::recule3, walk}, {S::recule4, walk},
    {S::reculeR, walk}, {S::recule1R, walk}, {S::recule2R, walk}, {S::recule3R, walk}, {S::recule4R, walk},
};
constexpr ChainRow jumpRows[] = {{S::saute, jump}, {S::sauteR, jump}};
constexpr ChainRow crouchRows[] = {
    {S::assis, crouchDown}, {S::assis2, heldCrouch}, {S::releve, standUp},
    {S::assisR, crouchDown}, {S::assis2R, heldCrouch}, {S::releveR, standUp},
};
constexpr ChainRow rollRows[] = {
    {S::rouladeAV, forwardRoll}, {S::finderoulade, rollEnd},
    {S::rouladeAVR, forwardRoll}, {S::finderouladeR, rollEnd},
    {S::rouladeAR, backwardRoll}, {S::rouladeARR, backwardRoll},
};
// Each held guard right after its entry, so an entry that enters the held
// state falls through into it.
constexpr ChainRow guardRows[] = {
    {S::protegeH1, highGuardEntry}, {S::protegeH, highGuard},
    {S::protegeHR1, highGuardEntry}, {S::protegeHR, highGuard},
    {S::protegeD1, bodyGuardEntry}, {S::protegeD, bodyGuard},
    {S::protegeDR1, bodyGuardEntry}, {S::protegeDR, bodyGuard},
};
constexpr ChainRow bladeChopRows[] = {
    {S::cou, neckChop}, {S::couR, neckChop}, {S::devant, bodyChop}, {S::devantR, bodyChop},
    {S::genou, legChop}, {S::genouR, legChop},
};
// Web spin, kick, head butt, flying neck chop.
constexpr ChainRow specialAttackRows[] = {
    {S::araignee, webSpin}, {S::araigneeR, webSpin}, {S::coupdepied, kick}, {S::coupdepiedR, kick},
    {S::coupdetete, headButt}, {S::coupdeteteR, headButt}, {S::decapite, flyingNeckChop},
    {S::decapiteR, flyingNeckChop},
};
constexpr ChainRow overheadChopRows[] = {{S::front, overheadChop}, {S::frontR, overheadChop}};
constexpr ChainRow turnRows[] = {{S::retourne, turnAround}, {S::retourneR, turnAround}};
constexpr ChainRow victoryPoseRows[] = {
    {S::vainqueur, beheadingVictory}, {S::vainqueurR, beheadingVictory},
    {S::vainqueurKO, knockOutVictory}, {S::vainqueurKOR, knockOutVictory},
};
constexpr ChainRow hitRows[] = {
    {S::touche, hit}, {S::touche1, recoil}, {S::toucheR, hit}, {S::touche1R, recoil},
    {S::tombe, knockDown}, {S::tombe1, fallAndRise}, {S::tombeR, knockDown}, {S::tombe1R, fallAndRise},
};
// Blocked blows: the "normal" blocks, then the "inverse" ones.
constexpr ChainRow blockedBlowRows[] = {
    {S::clingD, bodyGuardBlock, O::normal}, {S::clingH, headGuardBlock, O::normal},
    {S::clingD, bodyGuardBlock, O::inverse}, {S::clingH, headGuardBlock, O::inverse},
};
constexpr ChainRow dyingRows[] = {
    {S::mort, killedByBlows}, {S::mortR, killedByBlows}, {S::mortdecap, beheaded}, {S::mortdecapR, beheaded},
};
constexpr ChainRow fireballDeathRows[] = {{S::mortSORCIER, killedByFireball}};  // fighter A only
constexpr ChainRow finalVictoryRows[] = {{S::victoire, finalVictory}};          // fighter A only
constexpr ChainRow sorcererRows[] = {{S::sorcier, sorcerer}};           // fighter B only

template <std::size_t... N>
constexpr auto joined(const ChainRow (&... groups)[N]) {
    std::array<ChainRow, (N + ...)> rows{};
    std::size_t at = 0;
    ((std::copy(std::begin(groups), std::end(groups), rows.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return rows;
}

constexpr auto chainA = joined(
    idleRows, standingRows, walkRows, jumpRows, crouchRows, rollRows, guardRows,
    bladeChopRows, specialAttackRows, overheadChopRows, turnRows, victoryPoseRows,
    hitRows, blockedBlowRows, dyingRows, fireballDeathRows, finalVictoryRows);

// Fighter B's chain differs from A's in three places: standing before idle,
// the jump before the walks, and the sorcerer in place of A's last two groups.
constexpr auto chainB = joined(
    standingRows, idleRows, jumpRows, walkRows, crouchRows, rollRows, guardRows,
    bladeChopRows, specialAttackRows, overheadChopRows, turnRows, victoryPoseRows,
    hitRows, blockedBlowRows, dyingRows, sorcererRows);

static_assert(chainA.size() == 86);
static_assert(chainB.size() == 85);

bool matches(const ChainRow& row, const Game& game, State state) {
    if (row.state != state) return false;
    return row.only == Orientation::unset || row.only == game.round.orientation;
}

}  // namespace

std::span<const ChainRow> chainOf(Who who) {
    if (who == Who::A) return chainA;
    return chainB;
}

Entry dispatch(Game& game, Who who) {
    const Entry updateEnd = who == Who::A ? Entry::FighterAUpdateEnd : Entry::FighterBUpdateEnd;
    const Fighter& me = game.fighter(who);
    const std::span<const ChainRow> chain = chainOf(who);

    std::size_t i = 0;
    while (i < chain.size()) {
        const ChainRow& row = chain[i];
        if (!matches(row, game, me.state)) {
            ++i;
            continue;
        }
        // A row's block is an R block for an R word, and for the blocked
        // blows' "inverse" rows.
        const bool rBlock = isRTwin(row.state) || row.only == Orientation::inverse;
        switch (row.handler(Side(game, who, rBlock))) {
            case Flow::FallThrough: ++i; break;
            case Flow::Redispatch: i = 0; break;
            case Flow::EndUpdate: return updateEnd;
            case Flow::JumpToDrawing: return Entry::SceneDraw;
        }
    }
    return updateEnd;
}

}  // namespace korvell
