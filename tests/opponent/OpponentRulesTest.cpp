// The computer opponent's decisions, one situation per row, each checked in
// both orientations (the inverse half reads every word as its R twin) unless
// a row says otherwise.

#include "opponent/OpponentFixture.h"

namespace korvell {
namespace {

using namespace opponent;
using enum State;
// Words for A's direction written as in the "normal" orientation; in the inverse run, the
// fixture's pose swaps gauche and droite before storing them on A.
constexpr Direction gauche = Direction::gauche;
constexpr Direction droite = Direction::droite;

// A value-initialized Answer, given to rows where the opponent makes no move. expectAnswer checks
// it through the case its default `how` falls into, which expects B untouched and the neutral
// check to come next.
constexpr Answer nothing{};

// Which orientations a row runs in. A row runs in both unless a rule reads differently once
// mirrored.
enum class In { both, normal, inverse };

// One row: the situation posed, B's expected answer, the aiStep expected afterwards, and the
// orientations to run. With the defaults, a row runs twice and expects aiStep unchanged.
struct Case {
    const char* name;
    Situation s;
    Answer expected;
    // Passed straight to expectAnswer, where any negative value means the posed aiStep must still
    // be there after the step.
    int aiStepAfter = -1;  // -1: unchanged
    In in = In::both;
};

// Runs rows through the fixture's pose-and-check. Each run starts a fresh solo round, so rows
// never see one another's state.
class OpponentRulesTest : public OpponentFixture {
protected:
    // Runs each row once per allowed orientation. An In::normal row skips the inverse pass and
    // runs once, and an In::inverse row runs once the other way. Failures in EXPECT_EQ inside
    // expectAnswer do not stop the loop, so one bad row still lets the rest report.
    void check(std::span<const Case> cases) {
        for (const Case& c : cases) {
            for (Orientation o : {Orientation::normal, Orientation::inverse}) {
                if (c.in == In::normal && o == Orientation::inverse) continue;
                if (c.in == In::inverse && o == Orientation::normal) continue;
                // Tags every failure with the row's name and the orientation, since the same row
                // is checked twice with the same expectations.
                SCOPED_TRACE(testing::Message() << c.name << " (" << text(o) << ")");
                expectAnswer(c.s, o, c.expected, c.aiStepAfter);
            }
        }
    }
};

// Guardian 0, so the first variant. Distance bands from afar: 15 and beyond rolls in, 14 walks, 12
// depends on what A does, and 9 is the edge. The idle pair 200/201 pins the exact tick where the
// edge stops waiting.
TEST_F(OpponentRulesTest, FirstVariantFromFarToTheEdge) {
    const Case cases[] = {
        {"d = 15 rolls forward", {.d = 15}, move(rouladeAV)},
        {"far, whatever A does", {.d = 22, .a = decapite, .aWord = gauche}, move(rouladeAV)},
        {"d = 14 walks in", {.d = 14}, walk},
        {"d = 12 with A standing: flying neck chop", {.d = 12}, move(decapite)},
        {"d = 12 with A walking in: walk", {.d = 12, .a = avance1, .aWord = droite}, walk},
        {"d = 12 with A walking back: stand", {.d = 12, .a = recule2, .aWord = gauche}, hold(debout)},
        {"approach, A walking back: stand, not busy", {.d = 10, .a = recule, .aWord = gauche}, hold(debout)},
        {"approach, A busy with its back word kept",
         {.d = 13, .a = decapite, .aWord = gauche, .aBusy = Flag::oui}, hold(debout)},
        {"edge, A idle 200 ticks: nothing", {.d = 9, .aIdle = 200}, nothing},
        {"edge, A idle 201 ticks: walk", {.d = 9, .aIdle = 201}, walk},
        {"edge, A rolls back: body chop", {.d = 9, .a = rouladeAR, .aBusy = Flag::oui}, move(devant)},
        {"edge, A busy: walk", {.d = 9, .a = cou, .aBusy = Flag::oui}, walk},
        {"edge, A walking back: nothing", {.d = 9, .a = recule1, .aWord = gauche}, nothing},
        {"edge, A standing: nothing", {.d = 9}, nothing},
    };
    check(cases);
}

// The middle band, d 7 or 8. For guardians 2, 3 and 6, legs hits choose the answer: 5 gives a leg
// chop, 3 or 4 a roll, 2 the sequence. Guardians 0 and 1 go to the sequence whatever the counts.
// An aiStepAfter of 1 marks the sequence's first step, the kick, taken from aiStep 0.
TEST_F(OpponentRulesTest, FirstVariantInTheMiddleBand) {
    const Case cases[] = {
        {"A rolls forward: jump, whatever the counts",
         {.guardian = 3, .d = 8, .a = rouladeAV, .aBusy = Flag::oui, .headHits = 9, .neckHits = 9, .legsHits = 9},
         move(saute)},
        {"A rolls back: leg chop", {.d = 7, .a = rouladeAR, .aBusy = Flag::oui}, move(genou)},
        {"A walks back: web spin", {.d = 8, .a = recule3, .aWord = gauche}, move(araignee)},
        {"a reaction leaves aiStep alone", {.d = 8, .a = recule3, .aWord = gauche, .aiStep = 3}, move(araignee)},
        {"guardians 0 and 1 ignore the counts",
         {.guardian = 1, .d = 8, .a = assis2, .headHits = 9, .neckHits = 9, .legsHits = 9},
         move(coupdepied), 1},
        {"5 legs hits, A crouching: leg chop", {.guardian = 2, .d = 8, .a = assis2, .legsHits = 5}, move(genou)},
        {"5 legs hits, A in its leg chop: leg chop", {.guardian = 6, .d = 7, .a = genou, .legsHits = 5}, move(genou)},
        {"4 legs hits, A crouching: roll", {.guardian = 2, .d = 8, .a = assis2, .legsHits = 4}, move(rouladeAV)},
        {"3 legs hits, A crouching: roll", {.guardian = 3, .d = 8, .a = assis2, .legsHits = 3}, move(rouladeAV)},
        {"2 legs hits, A crouching: the sequence", {.guardian = 2, .d = 8, .a = assis2, .legsHits = 2},
         move(coupdepied), 1},
        {"4 legs hits, A in its leg chop: the sequence", {.guardian = 2, .d = 8, .a = genou, .legsHits = 4},
         move(coupdepied), 1},
        {"3 neck hits, A's neck chop: roll", {.guardian = 2, .d = 8, .a = cou, .neckHits = 3}, move(rouladeAV)},
        {"2 neck hits, A's neck chop: the sequence", {.guardian = 2, .d = 8, .a = cou, .neckHits = 2},
         move(coupdepied), 1},
        {"3 head hits, A's overhead chop: roll", {.guardian = 6, .d = 7, .a = front, .headHits = 3}, move(rouladeAV)},
    };
    check(cases);
}

// The close band, d from 3 to 6, and a negative d once B has passed over A. Answers to jumps and
// to guardian 3's body guard come before any hit count is read. The last four rows split by
// orientation because the rule differs between them, as the comment inside says.
TEST_F(OpponentRulesTest, FirstVariantInTheCloseBand) {
    const Case cases[] = {
        {"A jumps: roll under", {.guardian = 3, .d = 5, .a = saute, .aBusy = Flag::oui}, move(rouladeAV)},
        {"guardian 3 against the body chop: body guard", {.guardian = 3, .d = 6, .a = devant}, guardHold(protegeD)},
        {"guardian 2 against the leg chop: jump before any count",
         {.guardian = 2, .d = 4, .a = genou, .legsHits = 9}, move(saute)},
        {"5 legs hits, A in its leg chop: leg chop", {.guardian = 3, .d = 4, .a = genou, .legsHits = 5}, move(genou)},
        {"5 legs hits, A crouching: leg chop", {.guardian = 6, .d = 4, .a = assis2, .legsHits = 5}, move(genou)},
        {"3 legs hits, A's kick: roll", {.guardian = 3, .d = 4, .a = coupdepied, .legsHits = 3}, move(rouladeAV)},
        {"2 legs hits, A's kick: the sequence", {.guardian = 3, .d = 4, .a = coupdepied, .legsHits = 2},
         move(coupdepied), 1},
        {"guardian 1 with A's kick: the sequence", {.guardian = 1, .d = 4, .a = coupdepied, .legsHits = 9},
         move(coupdepied), 1},
        {"passed over: still the close band", {.d = -2, .aiStep = 1}, move(coupdetete), 2},
        // Rule 24 is not a mirror: "normal" rolls at A's leg chop or crouch,
        // "inverse" chops at the legs of a crouching A only.
        {"3 legs hits, A in its leg chop: roll", {.guardian = 3, .d = 4, .a = genou, .legsHits = 3},
         move(rouladeAV), -1, In::normal},
        {"3 legs hits, A crouching: roll", {.guardian = 3, .d = 4, .a = assis2, .legsHits = 3},
         move(rouladeAV), -1, In::normal},
        {"3 legs hits, A crouching: leg chop", {.guardian = 3, .d = 4, .a = assis2, .legsHits = 3},
         move(genou), -1, In::inverse},
        {"3 legs hits, A in its leg chop: the sequence", {.guardian = 3, .d = 4, .a = genou, .legsHits = 3},
         move(coupdepied), 1, In::inverse},
    };
    check(cases);
}

// Answers to A's flying neck chop. Guardian 6 chops at the legs from 14 down to 3 and rolls from
// 15. For guardian 3 with 3 neck hits, the inverse run reads A's shown frame: cou1 (posed as its R
// twin) makes B duck, and other frames make it guard. The normal run ducks on decap2 and lets the
// neck chop fall through to the sequence.
TEST_F(OpponentRulesTest, FirstVariantAgainstTheFlyingNeckChop) {
    const Case cases[] = {
        {"guardian 6: leg chop, far in", {.guardian = 6, .d = 14, .a = decapite, .aBusy = Flag::oui}, move(genou)},
        {"guardian 6: leg chop, close", {.guardian = 6, .d = 3, .a = decapite, .aBusy = Flag::oui}, move(genou)},
        {"guardian 6: roll from afar", {.guardian = 6, .d = 15, .a = decapite, .aBusy = Flag::oui}, move(rouladeAV)},
        {"guardian 3, 2 neck hits: body guard",
         {.guardian = 3, .d = 9, .a = decapite, .aBusy = Flag::oui, .aFrame = Frame::cou1, .neckHits = 2},
         guardHold(protegeD)},
        {"guardian 3, 3 neck hits: duck through it",
         {.guardian = 3, .d = 8, .a = decapite, .aBusy = Flag::oui, .aFrame = Frame::decap2, .neckHits = 3},
         hold(assis2), -1, In::normal},
        {"guardian 3, 3 neck hits, A shows cou1R: duck",
         {.guardian = 3, .d = 8, .a = decapite, .aBusy = Flag::oui, .aFrame = Frame::cou1, .neckHits = 3},
         hold(assis2), -1, In::inverse},
        {"guardian 3, 3 neck hits, another frame: body guard",
         {.guardian = 3, .d = 8, .a = decapite, .aBusy = Flag::oui, .aFrame = Frame::decap2, .neckHits = 3},
         guardHold(protegeD), -1, In::inverse},
        {"guardian 3, 3 neck hits, A's neck chop in cou1R: duck",
         {.guardian = 3, .d = 5, .a = cou, .aBusy = Flag::oui, .aFrame = Frame::cou1, .neckHits = 3},
         hold(assis2), -1, In::inverse},
        {"guardian 3, 3 neck hits, A's neck chop: not ducked",
         {.guardian = 3, .d = 5, .a = cou, .aBusy = Flag::oui, .aFrame = Frame::cou1, .neckHits = 3},
         move(coupdepied), 1, In::normal},
        {"guardian 2 has no answer to it", {.guardian = 2, .d = 9, .a = decapite, .aBusy = Flag::oui}, walk},
    };
    check(cases);
}

// aiStep indexes the sequence. Each answered step stores the next index. The last step walks and
// resets to 0, while middle 7 matches no step and leaves B idle. Steps 2 and 3 of the middle
// sequence and the close steps not listed are not pinned here.
TEST_F(OpponentRulesTest, FirstVariantSequences) {
    const Case cases[] = {
        {"middle 0: kick", {.d = 8, .aiStep = 0}, move(coupdepied), 1},
        {"middle 1: standing pause", {.d = 8, .aiStep = 1}, move(debout), 2},
        {"middle 4: crouching pause", {.d = 7, .aiStep = 4}, move(assis2), 5},
        {"middle 5: leg chop", {.d = 8, .aiStep = 5}, move(genou), 6},
        {"middle 6: walk, from the start again", {.d = 8, .aiStep = 6}, walk, 0},
        {"middle 7: no entry, B idles", {.d = 8, .aiStep = 7}, nothing},
        {"close 1: head butt", {.d = 6, .aiStep = 1}, move(coupdetete), 2},
        {"close 3: standing pause", {.d = 6, .aiStep = 3}, move(debout), 4},
        {"close 6: standing pause", {.d = 5, .aiStep = 6}, move(debout), 7},
        {"close 7: walk, from the start again", {.d = 4, .aiStep = 7}, walk, 0},
    };
    check(cases);
}

// Guardians 4, 5 and 7 take the second variant. It shares the distance bands but gives different
// answers: at the edge it launches a flying neck chop after 201 idle ticks, and it guards high
// against the overhead chop for guardian 5. Its sequences are shorter, ending in a walk back to
// step 0 at step 5.
TEST_F(OpponentRulesTest, SecondVariant) {
    const Case cases[] = {
        {"d = 15 rolls forward", {.guardian = 4, .d = 15}, move(rouladeAV)},
        {"d = 12 with A standing: flying neck chop", {.guardian = 7, .d = 12}, move(decapite)},
        {"approach, A walking back: stand", {.guardian = 4, .d = 11, .a = recule, .aWord = gauche}, hold(debout)},
        {"approach: walk", {.guardian = 5, .d = 10, .a = avance2, .aWord = droite}, walk},
        {"edge, A idle 201 ticks: flying neck chop", {.guardian = 4, .d = 9, .aIdle = 201}, move(decapite)},
        {"edge, A idle 200 ticks: nothing", {.guardian = 4, .d = 9, .aIdle = 200}, nothing},
        {"edge, A rolls back: leg chop", {.guardian = 5, .d = 9, .a = rouladeAR, .aBusy = Flag::oui}, move(genou)},
        {"edge, A busy: roll", {.guardian = 7, .d = 9, .a = devant, .aBusy = Flag::oui}, move(rouladeAV)},
        {"middle, A rolls back: leg chop", {.guardian = 4, .d = 8, .a = rouladeAR, .aBusy = Flag::oui}, move(genou)},
        {"middle, A rolls forward: jump", {.guardian = 4, .d = 7, .a = rouladeAV, .aBusy = Flag::oui}, move(saute)},
        {"middle, A walks back: web spin", {.guardian = 4, .d = 8, .a = recule1, .aWord = gauche}, move(araignee)},
        {"guardian 5, A's overhead chop: head guard", {.guardian = 5, .d = 8, .a = front}, guardHold(protegeH)},
        {"guardian 4, A's overhead chop: the sequence", {.guardian = 4, .d = 8, .a = front, .headHits = 2},
         move(devant), 1},
        {"guardian 7, 3 head hits, A's overhead chop: roll", {.guardian = 7, .d = 8, .a = front, .headHits = 3},
         move(rouladeAV)},
        {"guardian 4 counts hits: 3 legs, A crouching: roll", {.guardian = 4, .d = 8, .a = assis2, .legsHits = 3},
         move(rouladeAV)},
        {"4 legs hits, A in its leg chop: roll", {.guardian = 7, .d = 7, .a = genou, .legsHits = 4}, move(rouladeAV)},
        {"5 legs hits, A in its leg chop: leg chop", {.guardian = 7, .d = 7, .a = genou, .legsHits = 5}, move(genou)},
        {"3 neck hits, A's neck chop: leg chop", {.guardian = 4, .d = 8, .a = cou, .neckHits = 3}, move(genou)},
        {"no answer to the flying neck chop", {.guardian = 5, .d = 8, .a = decapite, .aBusy = Flag::oui, .aiStep = 4},
         move(cou), 5},
        {"close, A jumps: roll under", {.guardian = 4, .d = 3, .a = saute, .aBusy = Flag::oui}, move(rouladeAV)},
        {"guardian 5, close, A rolls forward: jump", {.guardian = 5, .d = 5, .a = rouladeAV, .aBusy = Flag::oui},
         move(saute)},
        {"guardian 7, close, A rolls forward: the sequence", {.guardian = 7, .d = 5, .a = rouladeAV, .aiStep = 1},
         move(coupdetete), 2},
        {"close, 3 legs hits, A's kick: roll", {.guardian = 4, .d = 4, .a = coupdepied, .legsHits = 3},
         move(rouladeAV)},
        {"close, 3 legs hits, A in its leg chop: roll", {.guardian = 4, .d = 4, .a = genou, .legsHits = 3},
         move(rouladeAV)},
        {"close, 5 legs hits, A crouching: leg chop", {.guardian = 5, .d = 4, .a = assis2, .legsHits = 5},
         move(genou)},
        {"middle 1: overhead chop", {.guardian = 4, .d = 8, .aiStep = 1}, move(front), 2},
        {"middle 5: walk, from the start again", {.guardian = 4, .d = 8, .aiStep = 5}, walk, 0},
        {"close 3: leg chop", {.guardian = 7, .d = 6, .aiStep = 3}, move(genou), 4},
        {"close 5: walk, from the start again", {.guardian = 7, .d = 6, .aiStep = 5}, walk, 0},
    };
    check(cases);
}

// An edge with A idle 300 ticks, past the 201 threshold, tells the variants apart in a single row.
// Every guardian number from 0 to 7 lands in exactly one of the two loops.
TEST_F(OpponentRulesTest, GuardianNumbersChooseTheVariant) {
    // At the edge with A idle long the first variant walks in, the second
    // launches its flying neck chop.
    for (int guardian : {0, 1, 2, 3, 6}) {
        // Names the guardian in any failure, since both loops check the same situation.
        SCOPED_TRACE(guardian);
        expectAnswer({.guardian = guardian, .d = 9, .aIdle = 300}, Orientation::normal, walk);
    }
    for (int guardian : {4, 5, 7}) {
        SCOPED_TRACE(guardian);
        expectAnswer({.guardian = guardian, .d = 9, .aIdle = 300}, Orientation::normal, move(decapite));
    }
}

// A distance still at -99 after the step shows the opponent returned before measuring anything. A
// vs game and a guardian outside 0 to 7 must both leave the round untouched.
TEST_F(OpponentRulesTest, WritesNothingOutsideASoloGameOrTheGuardians) {
    for (int guardian : {0, 5}) {
        pose({.guardian = guardian, .d = 15}, Orientation::normal);
        // Set after pose, because pose starts a fresh solo round and would put the mode back.
        game.match.gameMode = Mode::vs;
        EXPECT_EQ(computerOpponent(game), Entry::FighterBNeutralCheck);
        EXPECT_EQ(game.B.state, bBefore);
        EXPECT_EQ(game.B.busy, Flag::non);
        EXPECT_EQ(game.B.direction, Direction::neutre);
        EXPECT_EQ(game.round.distance, -99);
    }
    // Guardians just past each end of the 0 to 7 range, in a solo game. This loop checks only B's
    // state and the unmeasured distance.
    for (int guardian : {8, -1}) {
        pose({.guardian = guardian, .d = 15}, Orientation::normal);
        EXPECT_EQ(computerOpponent(game), Entry::FighterBNeutralCheck);
        EXPECT_EQ(game.B.state, bBefore);
        EXPECT_EQ(game.round.distance, -99);
    }
}

// The edge band of either variant never reaches the sequences, whatever
// aiStep holds; the middle and close bands of the second always do.
TEST_F(OpponentRulesTest, SecondVariantSequencesAlwaysFire) {
    // Steps 0 to 5 cover the whole second-variant sequence, which resets at step 5. The distances
    // 8 and 6 sample the middle and close bands.
    for (int step = 0; step <= 5; ++step) {
        for (int d : {8, 6}) {
            // Posed in the inverse orientation with A standing, so only the sequence can give B a
            // move. Any entry other than the neutral check shows one fired.
            pose({.guardian = 5, .d = d, .aiStep = step}, Orientation::inverse);
            EXPECT_NE(computerOpponent(game), Entry::FighterBNeutralCheck) << "aiStep " << step << ", d " << d;
        }
    }
}

}  // namespace
}  // namespace korvell
