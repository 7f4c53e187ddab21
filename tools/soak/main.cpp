// Plays the real game headless with random keys for both players, for as
// many passes as asked, and checks the game after every pass:
//   every fighter's column inside the stage, energies 0 to 12, scores
//   non-negative multiples of 10, every state a known word, and every round
//   ended (set up again, or the game finished) within a bound;
//   after a pass that ran the spacing step, both fighters inside the columns
//   it holds them to (6 to 31 in play, 1 to 39 while a scripted walk runs),
//   the gnome's drag of a body a column past them being the one move that
//   comes after it;
//   every blow the hit tests let through settled by the pass's end: a hit, a
//   knock-down or a block the blow breaks costs the victim one energy point,
//   a beheading none; the forward roll's trip and a block that holds cost
//   nothing. The summary counts each kind of blow apart.
// It cycles through solo games begun at each guardian, the sorcerer round,
// and two-player matches on both stage pairs. The first fault ends the run
// with status 1 and a line saying what, where and with which seed.
//
// Usage: korvell_soak [PASSES [SEED]]   (defaults: 1000000 passes, seed 1)
// The asset tree is read from the tool's own folder, where the build writes
// KORVELL/.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/Entry.h"
#include "game/Game.h"
#include "game/NewGame.h"
#include "fighter/Side.h"
#include "game/RoundFlow.h"
#include "platform/HeadlessPlatform.h"
#include "platform/ProgramFolder.h"

namespace korvell {
namespace {

// The gnome drags a body off past the right edge of the 40 columns.
constexpr int lowestColumn = 0;
constexpr int highestColumn = 45;
constexpr int maxEnergy = 12;
// A round lasts at most its 60-unit timer (6060 ticks) and the end that
// follows; a long sorcerer round or a time-up replay stays far below this.
constexpr long roundBound = 30000;
// Each game is played this long before the next one is begun.
constexpr long gameSlice = 40000;

// The columns the spacing step holds both fighters to: the play area, or the
// whole screen while a scripted walk carries a fighter in or out. The walks
// in (the entrance walk, the sorcerer round's walk in from the left) only
// happen in "normal"; the exit walks widen the limits in either orientation.
struct Columns {
    int low, high;
};
constexpr Columns playColumns{6, 31};
constexpr Columns walkColumns{1, 39};

Columns columnsInForce(const Game& game) {
    bool walking = game.A.exitWalk == Flag::oui || game.B.exitWalk == Flag::oui;
    if (game.round.orientation != Orientation::inverse) {
        walking = walking || game.round.entranceWalk == Flag::oui || game.A.enterFromLeft == Flag::oui;
    }
    return walking ? walkColumns : playColumns;
}

// A blow the hit test on `victim` has just let through: the reaction word it
// named, with what the reaction's handler will read.
struct Blow {
    Who victim;
    State reaction;
    State attacker;
    int energy;   // the victim's, before the reaction's handler runs
};

// The plain word or its R twin.
bool isEither(State s, State plain) { return s == plain || s == rTwin(plain); }

bool isBlock(State s) { return s == State::clingD || s == State::clingH; }

bool isReaction(State s) { return isEither(s, State::touche) || isEither(s, State::tombe) || isBlock(s); }

bool isHeldGuard(State s) { return isEither(s, State::protegeH) || isEither(s, State::protegeD); }

// What a blow came to, told by its reaction, the attack, and the state the
// victim is in once the reaction's handler has run.
enum class Kind { hit, knockDown, beheading, trip, headGuardHeld, bodyGuardHeld, guardBroken };
constexpr std::size_t kindCount = 7;

Kind kindOf(const Blow& blow, State victimAfter) {
    if (isBlock(blow.reaction)) {
        if (!isHeldGuard(victimAfter)) return Kind::guardBroken;
        return blow.reaction == State::clingH ? Kind::headGuardHeld : Kind::bodyGuardHeld;
    }
    if (isBeheaded(victimAfter)) return Kind::beheading;
    if (isEither(blow.reaction, State::tombe)) {
        // A knock-down by the forward roll is the trip, which the fall gives back.
        return isEither(blow.attacker, State::rouladeAV) ? Kind::trip : Kind::knockDown;
    }
    // The kick knocks down wherever it lands.
    return isEither(blow.attacker, State::coupdepied) ? Kind::knockDown : Kind::hit;
}

// A hit, a knock-down or a broken guard costs the victim one energy point;
// a beheading, the trip and a block that holds cost nothing.
int energyCost(Kind kind) { return kind == Kind::hit || kind == Kind::knockDown || kind == Kind::guardBroken ? 1 : 0; }

// The fault when a blow of this kind cost what it should not have.
const char* faultOf(Kind kind) {
    switch (kind) {
        case Kind::hit: return "a hit did not cost one energy point";
        case Kind::knockDown: return "a knock-down did not cost one energy point";
        case Kind::beheading: return "a beheading cost energy";
        case Kind::trip: return "the roll's trip cost energy";
        case Kind::headGuardHeld: return "a block the head guard held cost energy";
        case Kind::bodyGuardHeld: return "a block the body guard held cost energy";
        case Kind::guardBroken: return "a block the blow broke did not cost one energy point";
    }
    return "";
}

const std::vector<int> keys{'i', 'j', 'k', 'l', key::space, 'v',
                            key::up, key::down, key::left, key::right, key::rightShift};

struct Scenario {
    std::string name;
    std::function<void(Game&)> start;   // leaves the game at the top of a pass
};

void setUpRound(Game& game) { runEntry(game, Entry::RoundSetup); }

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    for (int guardian = 0; guardian <= 7; ++guardian) {
        out.push_back({"solo, guardian " + std::to_string(guardian), [guardian](Game& game) {
                           newSoloGame(game);
                           game.match.opponentNumber = guardian;
                           game.match.stage = guardian % 2 == 0 ? Stage::trone : Stage::arene;
                           setUpRound(game);
                       }});
    }
    out.push_back({"solo, sorcerer round", [](Game& game) {
                       newSoloGame(game);
                       game.match.opponentNumber = 7;
                       game.match.stage = Stage::arene;
                       setUpRound(game);
                       game.match.opponentNumber = 8;
                       startSorcererRound(game);
                   }});
    for (Stage stage : {Stage::plaine, Stage::trone}) {
        out.push_back({"two players, " + std::string(text(stage)), [stage](Game& game) {
                           newVersusGame(game);
                           chooseVersusStage(game, stage);
                           setUpRound(game);
                       }});
    }
    return out;
}

class Soak {
public:
    Soak(const std::string& assetRoot, unsigned seed) : platform_(assetRoot), game_(platform_), dice_(seed), seed_(seed) {
        game_.options.musicOn = Flag::non;
    }

    // Plays `passes` passes; false at the first fault.
    bool run(long passes) {
        const auto all = scenarios();
        std::size_t next = 0;
        while (passCount_ < passes) {
            const Scenario& scenario = all[next++ % all.size()];
            scenarioName_ = scenario.name;
            scenario.start(game_);
            beginRound();
            ++games_;
            const long until = std::min(passes, passCount_ + gameSlice);
            while (passCount_ < until) {
                if (keysLeft_ == 0) newHands();
                --keysLeft_;
                if (!onePass()) return false;
                if (finished_) break;
            }
        }
        return true;
    }

    void report(double seconds) const {
        std::printf("%ld passes (seed %u): %ld games, %ld rounds, longest round %ld passes, columns %d..%d, "
                    "limits checked after %ld passes, %ld blows settled: %ld hits, %ld knock-downs, "
                    "%ld beheadings, %ld trips, %ld held by the head guard, %ld held by the body guard, "
                    "%ld broke a guard; %.1f s, no fault\n",
                    passCount_, seed_, games_, rounds_, longestRound_, lowestSeen_, highestSeen_, limitPasses_,
                    settledBlows(), count(Kind::hit), count(Kind::knockDown), count(Kind::beheading),
                    count(Kind::trip), count(Kind::headGuardHeld), count(Kind::bodyGuardHeld),
                    count(Kind::guardBroken), seconds);
    }

private:
    HeadlessPlatform platform_;
    Game game_;
    std::mt19937 dice_;
    unsigned seed_;
    std::string scenarioName_;
    long passCount_ = 0, games_ = 0, rounds_ = 0, roundStart_ = 0, longestRound_ = 0;
    int keysLeft_ = 0;
    int lowestSeen_ = 99, highestSeen_ = -99;
    bool finished_ = false;
    long limitPasses_ = 0;
    std::array<long, kindCount> blowsOfKind_{};

    long count(Kind kind) const { return blowsOfKind_[static_cast<std::size_t>(kind)]; }
    long settledBlows() const {
        long all = 0;
        for (long n : blowsOfKind_) all += n;
        return all;
    }

    // A random handful of keys held for 1 to 60 passes.
    void newHands() {
        platform_.releaseAllKeys();
        for (int code : keys) {
            if (dice_() % 3 == 0) platform_.holdKey(code);
        }
        keysLeft_ = 1 + static_cast<int>(dice_() % 60);
    }

    void beginRound() {
        roundStart_ = passCount_;
        finished_ = false;
    }

    // One pass, stage by stage, noting the limits the spacing step applied
    // (if it ran: a handler's jump to the drawing and the gnome's phase skip
    // it) and the blows the hit tests let through.
    bool onePass() {
        std::optional<Columns> limits;
        std::array<std::optional<Blow>, 2> blows;
        Entry e = Entry::FramePass;
        do {
            const Entry at = e;
            if (at == Entry::FighterSpacing) limits = columnsInForce(game_);
            e = runEntry(game_, at);
            if (at == Entry::FighterAHitTests && e == Entry::FighterAStateDispatch) blows[0] = blowOn(Who::A);
            if (at == Entry::FighterBBladeHitTest && e == Entry::FighterBStateDispatch) blows[1] = blowOn(Who::B);
        } while (e > Entry::FramePass);
        ++passCount_;
        for (const auto& blow : blows) {
            if (blow && !settled(*blow)) return false;
        }
        if (limits) {
            ++limitPasses_;
            if (!withinLimits(game_.A, *limits, "A") || !withinLimits(game_.B, *limits, "B")) return false;
        }
        const long length = passCount_ - roundStart_;
        longestRound_ = std::max(longestRound_, length);
        if (e == Entry::RoundSetup) {
            runEntry(game_, Entry::RoundSetup);
            ++rounds_;
            beginRound();
        } else if (e != Entry::FramePass) {
            return fault("the game left the frame loop for entry " + std::to_string(static_cast<int>(e)));
        } else if (game_.round.gameStatus == GameStatus::gagne || game_.round.gameStatus == GameStatus::perdu) {
            ++rounds_;   // the game is over and waits for Escape: on to the next one
            finished_ = true;
        } else if (length > roundBound) {
            return fault("a round has lasted " + std::to_string(length) + " passes");
        }
        return checkFighter(game_.A, "A") && checkFighter(game_.B, "B") && checkScore(game_.match.scoreA, "A") &&
               checkScore(game_.match.scoreB, "B");
    }

    bool checkFighter(const Fighter& f, const char* name) {
        lowestSeen_ = std::min(lowestSeen_, f.posX);
        highestSeen_ = std::max(highestSeen_, f.posX);
        const std::string who = std::string("fighter ") + name;
        if (f.posX < lowestColumn || f.posX > highestColumn) return fault(who + " at column " + std::to_string(f.posX));
        if (f.energy < 0 || f.energy > maxEnergy) return fault(who + " with energy " + std::to_string(f.energy));
        const auto index = static_cast<std::size_t>(f.state);
        if (f.state == State::unset || index >= wordCount<State>())
            return fault(who + " in state number " + std::to_string(index), f.state);
        return true;
    }

    // The victim's reaction, if the hit test named one (the fireball test,
    // in the same place in the sorcerer round, names none of these).
    std::optional<Blow> blowOn(Who victim) const {
        const Fighter& v = game_.fighter(victim);
        if (!isReaction(v.state)) return std::nullopt;
        return Blow{victim, v.state, game_.fighter(otherOf(victim)).state, v.energy};
    }

    // What the blow has cost by the end of the pass.
    bool settled(const Blow& blow) {
        const Fighter& v = game_.fighter(blow.victim);
        const Kind kind = kindOf(blow, v.state);
        ++blowsOfKind_[static_cast<std::size_t>(kind)];
        if (v.energy == blow.energy - energyCost(kind)) return true;
        const std::string what = std::string(text(blow.reaction)) + " on fighter " +
                                 (blow.victim == Who::A ? "A" : "B") + " (attacker in " +
                                 std::string(text(blow.attacker)) + ", energy " + std::to_string(blow.energy) +
                                 " -> " + std::to_string(v.energy) + ")";
        return fault(std::string(faultOf(kind)) + ": " + what, v.state);
    }

    // The gnome drags a body one column further right after the spacing step.
    bool withinLimits(const Fighter& f, Columns limits, const char* name) {
        const bool dragged = game_.gnome.postRoundActive == Flag::oui && isDead(f.state);
        const int high = limits.high + (dragged ? 1 : 0);
        if (f.posX >= limits.low && f.posX <= high) return true;
        return fault(std::string("fighter ") + name + " at column " + std::to_string(f.posX) + " outside " +
                         std::to_string(limits.low) + ".." + std::to_string(high) + " after the spacing step",
                     f.state);
    }

    bool checkScore(int score, const char* name) {
        if (score >= 0 && score % 10 == 0) return true;
        return fault(std::string("score ") + name + " is " + std::to_string(score));
    }

    bool fault(const std::string& what, State state = State::unset) {
        std::fprintf(stderr, "korvell_soak: FAULT at pass %ld (seed %u, %s, round pass %ld): %s%s%s\n", passCount_, seed_,
                     scenarioName_.c_str(), passCount_ - roundStart_, what.c_str(),
                     state == State::unset ? "" : ", state ", state == State::unset ? "" : std::string(text(state)).c_str());
        return false;
    }
};

}  // namespace
}  // namespace korvell

int main(int argc, char** argv) {
    if (argc > 3) {
        std::fprintf(stderr, "usage: korvell_soak [PASSES [SEED]]\n");
        return 2;
    }
    const long passes = argc > 1 ? std::atol(argv[1]) : 1000000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    if (passes <= 0) {
        std::fprintf(stderr, "usage: korvell_soak [PASSES [SEED]]\n");
        return 2;
    }
    std::string why;
    const auto folder = korvell::programFolder(why);
    if (!folder) {
        std::fprintf(stderr, "korvell_soak: cannot find the program's folder: %s\n", why.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    korvell::Soak soak(*folder, seed);
    if (!soak.run(passes)) return 1;
    soak.report(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
