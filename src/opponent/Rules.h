#pragma once
// The computer opponent's rules as data. Each variant is an ordered list of
// rules, tried from the top until one holds, and two move sequences that
// supply B's next move at fighting distance when no reaction applies.
//
// Rows are written in the plain words, as seen in the "normal" orientation
// (A on the left, B facing left). In "inverse" every state and frame word of a
// row reads as its R twin and A's backward word is "droite" instead of
// "gauche"; the few rows whose inverse form is not such a mirror are written
// twice, once for each half.

#include <array>
#include <span>

#include "game/Game.h"

namespace korvell::opponent {

// The distance d from B to A, counted toward A, sorted into bands. A rule
// names the band it answers in; `within14` is every band below `far`.
enum class Band {
    far,       // d >= 15
    within14,  // d < 15
    twelve,    // d = 12
    approach,  // 10 to 14
    edge,      // 9
    middle,    // 7 or 8
    close,     // d <= 6, negative too while a roll carries one past the other
};

bool inBand(Band band, int d);

// How an answer goes back into B's update.
enum class HandBack {
    move,            // starts the state: stateStartB = tick, busyB = oui; re-dispatch
    hold,            // enters the state for this tick only; re-dispatch
    guardHold,       // enters the state with stateStartB = tick, not busy; re-dispatch
    walk,            // one forward word toward A; on to the move chooser
    middleSequence,  // the middle sequence's entry at aiStep
    closeSequence,   // the close sequence's entry at aiStep
    none,            // nothing: B's neutral handling decides
};

struct Answer {
    HandBack how = HandBack::none;
    State state = State::unset;
};

constexpr Answer move(State s) { return {HandBack::move, s}; }
constexpr Answer hold(State s) { return {HandBack::hold, s}; }
constexpr Answer guardHold(State s) { return {HandBack::guardHold, s}; }
constexpr Answer walk{HandBack::walk};
constexpr Answer nextInMiddleSequence{HandBack::middleSequence};
constexpr Answer nextInCloseSequence{HandBack::closeSequence};

// The guardian numbers a rule is for.
struct Guardians {
    int from = 0;
    int to = lastGuardian;
};
constexpr Guardians only(int guardian) { return {guardian, guardian}; }
constexpr Guardians above(int guardian) { return {guardian + 1, lastGuardian}; }

// One of B's hit counts, which must be over a number.
struct HitsOver {
    int AiMemory::*count = nullptr;
    int over = 0;
};
constexpr HitsOver headHitsOver(int n) { return {&AiMemory::headHitsB, n}; }
constexpr HitsOver neckHitsOver(int n) { return {&AiMemory::neckHitsB, n}; }
constexpr HitsOver legsHitsOver(int n) { return {&AiMemory::legsHitsB, n}; }

// What the opponent reads of fighter A besides its state and frame.
enum class ASign {
    any,
    walksBack,  // A's direction word is its backward one
    idleLong,   // A's idle counter is over 200
    busy,       // A plays a move that runs to its end
};

// A rule's condition beyond its band; every part left at its default is
// not asked.
struct When {
    Guardians guardians{};
    HitsOver hits{};
    std::array<State, 2> aIn{};  // A's state is one of these
    Frame aShows = Frame::unset; // A's frame
    ASign a = ASign::any;
};

// Whether a row stands in both halves or in one only.
enum class Half { both, normalOnly, inverseOnly };

struct Rule {
    int number;  // the rule's place in its list, as the tables below count it
    Band band;
    When when;
    Answer answer;
    Half half = Half::both;
};

// A move sequence by aiStep: a state entry is started as a move (aiStep + 1),
// the walk entry is a step toward A that starts the sequence again (aiStep 0).
// An aiStep past the end has no entry, and the sequence rule does not hold.
using Sequence = std::span<const Answer>;

struct Variant {
    std::span<const Rule> rules;
    Sequence middle;
    Sequence close;
};

// The variant a guardian fights with; none for a number outside 0 to 7.
// The first (guardians 0, 1, 2, 3 and 6) waits, and guards against the
// flying neck chop; the second (guardians 4, 5 and 7) attacks where the
// first waits.
const Variant* variantFor(int opponentNumber);

// d: posXB - posXA in "normal", posXA - posXB in "inverse"; positive while
// each fighter stands on its own side.
int distanceToA(const Game& game);

// The first rule of the variant that holds at distance d, in the half that
// the orientation selects; none when no rule holds. A sequence rule holds
// only while its sequence has an entry at aiStep.
const Rule* decidingRule(const Game& game, const Variant& variant, int d);

}  // namespace korvell::opponent
