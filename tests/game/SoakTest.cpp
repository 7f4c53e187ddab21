// Long games played by a random hand on the keyboard. Whatever the players
// press, every move must come to its end, the fighters stay on the stage, the
// counters stay in their ranges, and the game keeps moving on from round to
// round without ever falling out of the frame loop.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/LoopFixture.h"

namespace korvell::looptest {
namespace {

// States in which a fighter may rightly stay for as long as the round or the
// game lasts: the dead, the posing winner, the sorcerer and the finished game.
bool mayLastForever(State s) {
    return isDead(s) || s == State::vainqueur || s == State::vainqueurR || s == State::sorcier ||
           s == State::sorcierFINI || s == State::fini || s == State::victoire;
}

struct Watch {
    State state = State::unset;
    int since = 0;  // pass count at which the fighter entered `state`
};

class Soak : public LoopFixture {
protected:
    std::mt19937 dice{20261214};
    int passCount = 0;
    int roundsSetUp = 0;
    std::array<Watch, 2> watch{};

    // Holds a random handful of keys for a random number of passes.
    void randomHands(const std::vector<int>& keys, int holdFor) {
        platform.releaseAllKeys();
        for (int code : keys) {
            if (dice() % 3 == 0) platform.holdKey(code);
        }
        for (int i = 0; i < holdFor && !HasFatalFailure(); ++i) onePass();
    }

    void onePass() {
        const Entry next = pass();
        ++passCount;
        ASSERT_NE(next, Entry::MainMenu) << "the game left the frame loop at pass " << passCount;
        if (next == Entry::RoundSetup) {
            current = runEntry(game, Entry::RoundSetup);
            ++roundsSetUp;
            watch = {};
        }
        checkInvariants();
    }

    void checkInvariants() {
        for (Who who : {Who::A, Who::B}) {
            const Fighter& f = game.fighter(who);
            const char* name = who == Who::A ? "A" : "B";
            // The gnome drags a body past the right edge; nothing goes further.
            ASSERT_GE(f.posX, 0) << name << " at pass " << passCount;
            ASSERT_LE(f.posX, 45) << name << " at pass " << passCount;
            ASSERT_GE(f.energy, 0) << name;
            ASSERT_LE(f.energy, 12) << name;

            Watch& w = watch[who == Who::A ? 0 : 1];
            if (f.state != w.state) w = {f.state, passCount};
            // The longest move is the winner's 460-tick victory pose; nothing
            // that ends comes near 2000 ticks.
            if (!mayLastForever(f.state) && f.busy == Flag::oui) {
                ASSERT_LT(passCount - w.since, 2000)
                    << name << " is stuck in " << text(f.state) << " since pass " << w.since;
            }
        }
        ASSERT_LE(game.match.scoreA, 99999);
        ASSERT_LE(game.match.scoreB, 99999);
        ASSERT_GE(game.round.roundTimer, 0);
    }
};

const std::vector<int> playerOne{'i', 'j', 'k', 'l', key::space};
const std::vector<int> bothPlayers{'i', 'j', 'k', 'l', key::space, key::up, key::down, key::left, key::right,
                                   key::rightShift};

TEST_F(Soak, ASoloGameAgainstTheGuardiansNeverGetsStuck) {
    game.options.musicOn = Flag::non;
    startSolo();
    while (passCount < 60000 && !HasFatalFailure()) {
        randomHands(playerOne, 5 + static_cast<int>(dice() % 60));
    }
    EXPECT_GE(roundsSetUp, 2) << "sixty thousand passes of play should decide a few rounds";
}

TEST_F(Soak, ATwoPlayerMatchNeverGetsStuck) {
    game.options.musicOn = Flag::non;
    startVersus(Stage::plaine);
    while (passCount < 60000 && !HasFatalFailure()) {
        randomHands(bothPlayers, 5 + static_cast<int>(dice() % 60));
    }
    EXPECT_GE(roundsSetUp, 2) << "sixty thousand passes of play should decide a few rounds";
}

}  // namespace
}  // namespace korvell::looptest
