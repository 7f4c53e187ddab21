#pragma once
// A round in play, driven tick by tick through the real fighter steps on the
// headless platform: the fighters' part of each pass, from A's hit test to
// the spacing.

#include <gtest/gtest.h>

#include <ostream>

#include "game/Entry.h"
#include "game/Game.h"
#include "platform/HeadlessPlatform.h"

namespace korvell {

// Test messages show the game's words rather than their bytes.
template <class E>
    requires requires { Words<E>::names; }
std::ostream& operator<<(std::ostream& os, E word) {
    return os << '"' << text(word) << '"';
}

class FighterFixture : public ::testing::Test {
protected:
    HeadlessPlatform platform{KORVELL_ASSET_ROOT};
    Game game{platform};

    void SetUp() override { startRound(Mode::vs); }

    // The round set-up's values, with the entrance walk already over and
    // the fighters placed in play.
    void startRound(Mode mode, int posXA = 10, int posXB = 25) {
        game.match.gameMode = mode;
        game.match.sorcererState = SorcererState::non;
        game.match.princessScene = Flag::non;
        RoundState& round = game.round;
        round.orientation = Orientation::normal;
        round.tick = 1;
        round.entranceWalk = Flag::non;
        round.timeUpExit = Flag::non;
        for (Fighter* f : {&game.A, &game.B}) {
            f->blade = {0, 17};
            f->head.row = 15;
            f->neck.row = 16;
            f->body.row = 18;
            f->legs.row = 20;
            f->state = State::debout;
            f->decapitable = Flag::oui;
            f->energy = 12;
            f->stateStart = 1;
            f->idleTicks = 1;
            f->busy = Flag::non;
            f->fwdStep = f->backStep = 0;
            f->bleed = Flag::non;
            f->exitWalk = Flag::non;
            f->guardDReady = f->guardHReady = Flag::non;
            f->fire = Flag::non;
            f->enterFromLeft = Flag::non;
        }
        game.A.posX = posXA;
        game.B.posX = posXB;
        // Zones on the front edges, as the round set-up leaves them: a zone
        // left on column 0 would be reached by every blow.
        for (BodyZone* z : {&game.A.head, &game.A.neck, &game.A.body, &game.A.legs}) z->col = posXA + 4;
        for (BodyZone* z : {&game.B.head, &game.B.neck, &game.B.body, &game.B.legs}) z->col = posXB;
    }

    void setOrientation(Orientation o) {
        game.round.orientation = o;
        const State standing = o == Orientation::inverse ? State::deboutR : State::debout;
        game.A.state = game.B.state = standing;
    }

    // One pass: the tick goes up, then the fighters' part runs. Returns the
    // entry it stopped at: HeadFlight after the spacing, or SceneDraw.
    Entry pass() {
        ++game.round.tick;
        Entry e = Entry::FighterAHitTests;
        while (e != Entry::HeadFlight && e != Entry::SceneDraw) e = runEntry(game, e);
        return e;
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) pass();
    }

    int t(const Fighter& f) const { return game.round.tick - f.stateStart; }
};

}  // namespace korvell
