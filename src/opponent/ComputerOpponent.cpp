#include "opponent/ComputerOpponent.h"

#include "fighter/Side.h"
#include "opponent/Rules.h"

namespace korvell {

namespace opponent {

namespace {

// A's idle counter must be over this for the edge band's idle rule.
constexpr int longIdle = 200;

// How the orientation reads a row: the R twins (rTwinIf) and A's backward
// word "droite" in "inverse", the plain words and "gauche" in "normal"; and
// which halves of a variant stand.
struct Mirror {
    bool inverse;

    Direction backwardOfA() const { return inverse ? Direction::droite : Direction::gauche; }
    bool reads(Half half) const { return half == Half::both || (half == Half::inverseOnly) == inverse; }
};

bool aIsIn(const Fighter& a, const std::array<State, 2>& states, const Mirror& mirror) {
    for (State plain : states) {
        if (plain != State::unset && a.state == rTwinIf(mirror.inverse, plain)) return true;
    }
    return false;
}

bool aGivesSign(const Fighter& a, ASign sign, const Mirror& mirror) {
    switch (sign) {
        case ASign::any: return true;
        case ASign::walksBack: return a.direction == mirror.backwardOfA();
        case ASign::idleLong: return a.idleTicks > longIdle;
        case ASign::busy: return a.busy == Flag::oui;
    }
    return false;
}

bool conditionHolds(const Game& game, const When& when, const Mirror& mirror) {
    const Fighter& a = game.A;
    const int guardian = game.match.opponentNumber;
    if (guardian < when.guardians.from || guardian > when.guardians.to) return false;
    if (when.hits.count != nullptr && game.ai.*when.hits.count <= when.hits.over) return false;
    if (when.aIn[0] != State::unset && !aIsIn(a, when.aIn, mirror)) return false;
    if (when.aShows != Frame::unset && a.sprite != rTwinIf(mirror.inverse, when.aShows)) return false;
    return aGivesSign(a, when.a, mirror);
}

bool isSequence(const Answer& answer) {
    return answer.how == HandBack::middleSequence || answer.how == HandBack::closeSequence;
}

// The entry that a sequence rule takes at aiStep, if there is one.
const Answer* sequenceEntry(const Game& game, const Variant& variant, HandBack which) {
    const Sequence sequence = which == HandBack::middleSequence ? variant.middle : variant.close;
    const int step = game.ai.aiStep;
    if (step < 0 || step >= static_cast<int>(sequence.size())) return nullptr;
    return &sequence[static_cast<std::size_t>(step)];
}

// Writes the answer into B's fields and names where B's update goes on. A
// sequence entry also moves aiStep: on by one for a move, back to the start
// for the walk.
Entry handBack(Game& game, const Answer& answer, bool fromSequence) {
    const Side b = Side::current(game, Who::B);
    switch (answer.how) {
        case HandBack::move:
            b.start(answer.state);
            if (fromSequence) game.ai.aiStep += 1;
            return Entry::FighterBStateDispatch;
        case HandBack::hold:
            b.enter(answer.state);
            return Entry::FighterBStateDispatch;
        case HandBack::guardHold:
            b.enter(answer.state);
            b.me.stateStart = game.round.tick;
            return Entry::FighterBStateDispatch;
        case HandBack::walk:
            // Always toward A, never away.
            b.me.direction = Side::screenWord(b.forward());
            if (fromSequence) game.ai.aiStep = 0;
            return Entry::FighterBMoveChooser;
        case HandBack::middleSequence:
        case HandBack::closeSequence:
        case HandBack::none: break;
    }
    return Entry::FighterBNeutralCheck;
}

}  // namespace

int distanceToA(const Game& game) {
    const int d = game.B.posX - game.A.posX;
    return game.round.orientation == Orientation::inverse ? -d : d;
}

const Rule* decidingRule(const Game& game, const Variant& variant, int d) {
    const Mirror mirror{game.round.orientation == Orientation::inverse};
    for (const Rule& rule : variant.rules) {
        if (!mirror.reads(rule.half) || !inBand(rule.band, d)) continue;
        if (!conditionHolds(game, rule.when, mirror)) continue;
        if (isSequence(rule.answer) && sequenceEntry(game, variant, rule.answer.how) == nullptr) continue;
        return &rule;
    }
    return nullptr;
}

}  // namespace opponent

Entry computerOpponent(Game& game) {
    using namespace opponent;
    if (game.match.gameMode != Mode::solo) return Entry::FighterBNeutralCheck;
    const Variant* variant = variantFor(game.match.opponentNumber);
    if (variant == nullptr) return Entry::FighterBNeutralCheck;

    const int d = distanceToA(game);
    game.round.distance = d;
    const Rule* rule = decidingRule(game, *variant, d);
    if (rule == nullptr) return Entry::FighterBNeutralCheck;
    if (isSequence(rule->answer)) {
        return handBack(game, *sequenceEntry(game, *variant, rule->answer.how), true);
    }
    return handBack(game, rule->answer, false);
}

}  // namespace korvell
