#pragma once
// A solo round frozen at the computer opponent's step: fighter A placed and
// posed by a plain-word situation, read in either orientation, and fighter B
// waiting for its answer.

#include "fighter/FighterFixture.h"
#include "fighter/Side.h"
#include "opponent/ComputerOpponent.h"
#include "opponent/Rules.h"

namespace korvell {

// What the opponent sees, in the plain words of the "normal" orientation:
// "gauche" is A's backward word, states and frames take their R twins in
// "inverse".
struct Situation {
    int guardian = 0;
    int d = 8;
    State a = State::debout;
    Direction aWord = Direction::neutre;
    Flag aBusy = Flag::non;
    int aIdle = 1;
    Frame aFrame = Frame::debout;
    int headHits = 0;
    int neckHits = 0;
    int legsHits = 0;
    int aiStep = 0;
};

class OpponentFixture : public FighterFixture {
protected:
    // B's state before the opponent answers: a word no answer writes.
    static constexpr State bBefore = State::attente;
    static constexpr int bStartBefore = 7;
    static constexpr int now = 500;

    void SetUp() override { startRound(Mode::solo); }

    static Direction mirrored(Direction word, bool inverse) {
        if (!inverse) return word;
        if (word == Direction::gauche) return Direction::droite;
        if (word == Direction::droite) return Direction::gauche;
        return word;
    }

    void pose(const Situation& s, Orientation o) {
        const bool inverse = o == Orientation::inverse;
        startRound(Mode::solo);
        game.round.orientation = o;
        game.round.tick = now;
        game.match.opponentNumber = s.guardian;
        // A stays on column 18, B stands d columns ahead of it.
        game.A.posX = 18;
        game.B.posX = inverse ? 18 - s.d : 18 + s.d;
        game.A.state = inverse ? rTwin(s.a) : s.a;
        game.A.sprite = inverse ? rTwin(s.aFrame) : s.aFrame;
        game.A.direction = mirrored(s.aWord, inverse);
        game.A.busy = s.aBusy;
        game.A.idleTicks = s.aIdle;
        game.ai = {s.aiStep, s.headHits, s.neckHits, s.legsHits};
        game.B.state = bBefore;
        game.B.stateStart = bStartBefore;
        game.B.busy = Flag::non;
        game.B.direction = Direction::neutre;
        game.round.distance = -99;
    }

    // Runs the step and checks B's answer field by field; `aiStepAfter`
    // -1 means unchanged.
    void expectAnswer(const Situation& s, Orientation o, opponent::Answer expected, int aiStepAfter = -1) {
        using opponent::HandBack;
        pose(s, o);
        const bool inverse = o == Orientation::inverse;
        const Entry next = computerOpponent(game);
        const Fighter& b = game.B;
        const State word = inverse ? rTwin(expected.state) : expected.state;

        EXPECT_EQ(game.round.distance, s.d);
        EXPECT_EQ(game.ai.aiStep, aiStepAfter < 0 ? s.aiStep : aiStepAfter);
        switch (expected.how) {
            case HandBack::move:
            case HandBack::hold:
            case HandBack::guardHold:
                EXPECT_EQ(next, Entry::FighterBStateDispatch);
                EXPECT_EQ(b.state, word);
                EXPECT_EQ(b.stateStart, expected.how == HandBack::hold ? bStartBefore : now);
                EXPECT_EQ(b.busy, expected.how == HandBack::move ? Flag::oui : Flag::non);
                EXPECT_EQ(b.direction, Direction::neutre);
                break;
            case HandBack::walk:
                EXPECT_EQ(next, Entry::FighterBMoveChooser);
                EXPECT_EQ(b.direction, inverse ? Direction::droite : Direction::gauche);
                EXPECT_EQ(b.state, bBefore);
                EXPECT_EQ(b.stateStart, bStartBefore);
                EXPECT_EQ(b.busy, Flag::non);
                break;
            default:
                EXPECT_EQ(next, Entry::FighterBNeutralCheck);
                EXPECT_EQ(b.state, bBefore);
                EXPECT_EQ(b.stateStart, bStartBefore);
                EXPECT_EQ(b.busy, Flag::non);
                EXPECT_EQ(b.direction, Direction::neutre);
                break;
        }
    }
};

}  // namespace korvell
