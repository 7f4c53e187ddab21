#pragma once
// A round just decided, set up by hand on the recording platform, for the
// set pieces' own steps: the head's flight, the gnome's timing and their
// parts of the drawing, run one at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/CombatSteps.h"
#include "game/LoopFixture.h"

namespace korvell::setpiecetest {

class SetPieceFixture : public ::testing::Test {
protected:
    looptest::RecordingPlatform platform{KORVELL_ASSET_ROOT};
    Game game{platform};

    void SetUp() override {
        game.match.gameMode = Mode::solo;
        game.options.musicOn = Flag::non;
        game.round.tick = 100;
        game.round.orientation = Orientation::normal;
        for (Fighter* f : {&game.A, &game.B}) {
            f->exitWalk = Flag::non;
            f->timeBonus = Flag::non;
            f->busy = Flag::oui;
            f->stateStart = 100;
        }
        // the round set-up's values
        game.head.headY = 111;
        game.head.headFrame = 1;
        game.head.headKicked = Flag::non;
        game.gnome.postRoundActive = Flag::non;
        game.gnome.gnomeX = 23;
        game.gnome.gnomeFrame = 1;
        game.gnome.gnomeAtBody = Flag::non;
        game.gnome.gnomeLaughDone = Flag::non;
    }

    // A beheaded, B the winner (or the other way round), at these columns.
    void behead(Fighter& loser, Fighter& winner, int posXA, int posXB) {
        game.A.posX = posXA;
        game.B.posX = posXB;
        loser.state = State::mortdecap;
        winner.state = State::vainqueur;
        game.head.headX = game.A.posX + 3;
    }

    // The gnome phase as the head flight or the victory sequence starts it.
    void startGnomePhase() {
        game.gnome.postRoundActive = Flag::oui;
        game.A.stateStart = game.round.tick;
        game.gnome.gnomeX = 3;
    }

    void nextTick() { game.round.tick += 1; }

    // Where the drawing put `picture`, as "x,y" (empty when not drawn).
    std::string drawnAt(const std::string& picture) const {
        for (const std::string& line : platform.calls("drawImage " + picture + " ")) {
            return line.substr(line.rfind(' ') + 1);
        }
        return "";
    }
    int count(const std::vector<std::string>& sounds, const std::string& path) const {
        return static_cast<int>(std::ranges::count(sounds, path));
    }
};

}  // namespace korvell::setpiecetest
