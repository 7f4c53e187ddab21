// The two behaviour variants of the computer opponent, as rule tables.
// A row: rule number, distance band, further condition, B's answer, and the
// half it stands in when it is not a plain mirror (see Rules.h).

#include "opponent/Rules.h"

namespace korvell::opponent {

namespace {

using enum State;
using enum Band;
using enum ASign;
using enum Half;

// First variant (guardians 0, 1, 2, 3, 6).
//
// Rule 3 differs between the halves: in "normal" guardian 3 ducks through the
// whole flying neck chop, in "inverse" only while A shows the frame "cou1R",
// which both the neck chop and the flying neck chop show. Rule 24 differs too:
// in "inverse" only A's held crouch counts, and B answers it with the leg chop.
constexpr Rule firstRules[] = {
    { 1, far,      {},                                                                       move(rouladeAV)},
    { 2, within14, {.guardians = only(6), .aIn = {decapite}},                                move(genou)},
    { 3, within14, {.guardians = only(3), .hits = neckHitsOver(2), .aIn = {decapite}},       hold(assis2), normalOnly},
    { 3, within14, {.guardians = only(3), .hits = neckHitsOver(2), .aShows = Frame::cou1},   hold(assis2), inverseOnly},
    { 4, within14, {.guardians = only(3), .aIn = {decapite}},                                guardHold(protegeD)},
    { 5, twelve,   {.aIn = {debout}},                                                        move(decapite)},
    { 6, approach, {.a = walksBack},                                                         hold(debout)},
    { 7, approach, {},                                                                       walk},
    { 8, edge,     {.a = idleLong},                                                          walk},
    { 9, edge,     {.aIn = {rouladeAR}},                                                     move(devant)},
    {10, edge,     {.a = busy},                                                              walk},
    {11, middle,   {.aIn = {rouladeAV}},                                                     move(saute)},
    {12, middle,   {.aIn = {rouladeAR}},                                                     move(genou)},
    {13, middle,   {.a = walksBack},                                                         move(araignee)},
    {14, middle,   {.guardians = above(1), .hits = legsHitsOver(4), .aIn = {genou, assis2}}, move(genou)},
    {15, middle,   {.guardians = above(1), .hits = legsHitsOver(2), .aIn = {assis2}},        move(rouladeAV)},
    {16, middle,   {.guardians = above(1), .hits = neckHitsOver(2), .aIn = {cou}},           move(rouladeAV)},
    {17, middle,   {.guardians = above(1), .hits = headHitsOver(2), .aIn = {front}},         move(rouladeAV)},
    {18, middle,   {},                                                                       nextInMiddleSequence},
    {19, close,    {.aIn = {saute}},                                                         move(rouladeAV)},
    {20, close,    {.guardians = only(3), .aIn = {devant}},                                  guardHold(protegeD)},
    {21, close,    {.guardians = only(2), .aIn = {genou}},                                   move(saute)},
    {22, close,    {.guardians = above(1), .hits = legsHitsOver(4), .aIn = {genou, assis2}}, move(genou)},
    {23, close,    {.guardians = above(1), .hits = legsHitsOver(2), .aIn = {coupdepied}},    move(rouladeAV)},
    {24, close,    {.guardians = above(1), .hits = legsHitsOver(2), .aIn = {genou, assis2}}, move(rouladeAV), normalOnly},
    {24, close,    {.guardians = above(1), .hits = legsHitsOver(2), .aIn = {assis2}},        move(genou), inverseOnly},
    {25, close,    {},                                                                       nextInCloseSequence},
};

// The pauses ("debout", "assis2") keep B busy while it stands or crouches.
constexpr Answer firstMiddleSequence[] = {
    move(coupdepied), move(debout), move(araignee), move(debout), move(assis2), move(genou), walk,
};
// Both sequences read the one aiStep in game.ai, so it carries over when d moves between the
// middle and close bands. This close sequence has entries at steps 0 to 7, with the walk at 7; the
// middle one ends at step 6. At aiStep 7 in the middle band, rule 18 has no entry and does not
// hold, so a later rule or B's neutral handling decides that tick.
constexpr Answer firstCloseSequence[] = {
    move(coupdepied), move(coupdetete), move(araignee), move(debout), move(assis2), move(genou), move(debout), walk,
};

// Second variant (guardians 4, 5, 7): an exact mirror in "inverse".
constexpr Rule secondRules[] = {
    { 1, far,      {},                                                move(rouladeAV)},
    { 2, twelve,   {.aIn = {debout}},                                 move(decapite)},
    { 3, approach, {.a = walksBack},                                  hold(debout)},
    { 4, approach, {},                                                walk},
    { 5, edge,     {.a = idleLong},                                   move(decapite)},
    { 6, edge,     {.aIn = {rouladeAR}},                              move(genou)},
    { 7, edge,     {.a = busy},                                       move(rouladeAV)},
    { 8, middle,   {.aIn = {rouladeAV}},                              move(saute)},
    { 9, middle,   {.aIn = {rouladeAR}},                              move(genou)},
    {10, middle,   {.a = walksBack},                                  move(araignee)},
    {11, middle,   {.guardians = only(5), .aIn = {front}},            guardHold(protegeH)},
    {12, middle,   {.hits = legsHitsOver(4), .aIn = {genou, assis2}}, move(genou)},
    {13, middle,   {.hits = legsHitsOver(2), .aIn = {genou, assis2}}, move(rouladeAV)},
    {14, middle,   {.hits = neckHitsOver(2), .aIn = {cou}},           move(genou)},
    {15, middle,   {.hits = headHitsOver(2), .aIn = {front}},         move(rouladeAV)},
    {16, middle,   {},                                                nextInMiddleSequence},
    {17, close,    {.aIn = {saute}},                                  move(rouladeAV)},
    {18, close,    {.guardians = only(5), .aIn = {rouladeAV}},        move(saute)},
    {19, close,    {.hits = legsHitsOver(4), .aIn = {genou, assis2}}, move(genou)},
    {20, close,    {.hits = legsHitsOver(2), .aIn = {coupdepied}},    move(rouladeAV)},
    {21, close,    {.hits = legsHitsOver(2), .aIn = {genou, assis2}}, move(rouladeAV)},
    {22, close,    {},                                                nextInCloseSequence},
};

// Attacks only; both end with the walk at the same step.
constexpr Answer secondMiddleSequence[] = {
    move(devant), move(front), move(araignee), move(araignee), move(cou), walk,
};
// Each sequence has six entries with the walk at step 5. Whichever band B is in, aiStep never
// passes the end of either sequence, and both return it to 0 at the same point.
constexpr Answer secondCloseSequence[] = {
    move(coupdepied), move(coupdetete), move(araignee), move(genou), move(genou), walk,
};

// The spans take their lengths from the constexpr arrays. A row added to a table is counted with
// no other change, and the pointers variantFor returns stay valid for the whole run.
constexpr Variant first{firstRules, firstMiddleSequence, firstCloseSequence};
// Uses the same layout as first: its rule list, then its middle sequence, then its close sequence.
constexpr Variant second{secondRules, secondMiddleSequence, secondCloseSequence};

}  // namespace

// The bands overlap, so more than one can hold for the same d. Order in the rule table, not this
// function, decides between them. For example, d = 12 lies in within14, twelve and approach. In
// the first variant, the guardian rules 2 to 4 are tried first, then rule 5 if A is debout, then
// rule 6 or 7.
bool inBand(Band band, int d) {
    switch (band) {
        case far: return d >= 15;
        // Every d below 15 holds here, negatives included, so within14 also covers the twelve,
        // approach, edge, middle and close bands.
        case within14: return d < 15;
        case twelve: return d == 12;
        // This holds for 10 to 14, so d = 12 falls in it as well as in twelve.
        case approach: return d > 9 && d < 15;
        case edge: return d == 9;
        // This holds only for 7 and 8; 9 belongs to edge alone.
        case middle: return d > 6 && d < 9;
        // There is no lower limit, so a negative d left while one fighter rolls past the other
        // still counts as close.
        case close: return d <= 6;
    }
    // This is reached only for a value outside Band's enumerators, and no rule then answers.
    return false;
}

// A null result makes computerOpponent hand straight on to B's neutral handling.
const Variant* variantFor(int opponentNumber) {
    switch (opponentNumber) {
        case 0: case 1: case 2: case 3: case 6: return &first;
        case 4: case 5: case 7: return &second;
        // This covers every number below 0 or above 7.
        default: return nullptr;
    }
}

}  // namespace korvell::opponent
