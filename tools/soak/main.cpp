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
// It cycles through solo games begun at each guardian (each until the player
// loses a round), the sorcerer round, and two-player matches on both stage
// pairs. The players grab random handfuls of keys, close in, attack, and hold
// the guards as a player does, long enough for blows to land on them (see
// playHands). The first fault ends the run with status 1 and a line saying
// what, where and with which seed.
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
// Each game is played this long before the next one is begun, unless it
// ends sooner.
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
constexpr std::size_t kindCount = static_cast<std::size_t>(Kind::guardBroken) + 1;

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

// A player's keys as the input readers read them. A random handful draws
// from `all`, which for player one also holds the version key.
struct PlayerKeys {
    Who fighter;
    int up, down, left, right, attack;
    std::vector<int> all;
};
const std::array<PlayerKeys, 2> players{{
    {Who::A, 'i', 'k', 'j', 'l', key::space, {'i', 'j', 'k', 'l', key::space, 'v'}},
    {Who::B, key::up, key::down, key::left, key::right, key::rightShift,
     {key::up, key::down, key::left, key::right, key::rightShift}},
}};

// The eight attacks: what a player sees coming and raises a guard against.
bool isAttack(State s) {
    for (State attack : {State::cou, State::devant, State::genou, State::front, State::araignee, State::coupdepied,
                         State::coupdetete, State::decapite}) {
        if (isEither(s, attack)) return true;
    }
    return false;
}

// The stick's ways as the fighter sees them: forward is the way it faces,
// which a roll past the other fighter turns round.
constexpr int back = -1, forward = 1, up = -1, down = 1;

// What a player holds for a while: a random handful of keys, or the stick
// one way, with or without the attack.
struct Hand {
    bool stick = false;
    std::vector<int> handful;
    int across = 0, upDown = 0;
    bool attack = false;
    int passesLeft = 0;

    // Up and back is the head guard, up and forward the body guard.
    bool guards() const { return stick && upDown == up && across != 0 && !attack; }
};

// The blade chops reach this many columns ahead: nearer, a player attacks;
// further, it closes in.
constexpr int reach = 7;
// A handful, a step in or an attack is held for up to 0.6 s, a guard for
// 0.5 to 1.5 s (100 passes a second).
constexpr int shortestHold = 1, longestHold = 60;
constexpr int shortestGuard = 50, longestGuard = 150;

struct Scenario {
    std::string name;
    std::function<void(Game&)> start;   // leaves the game at the top of a pass
};

void setUpRound(Game& game) { runEntry(game, Entry::RoundSetup); }

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    for (int guardian = 0; guardian <= lastGuardian; ++guardian) {
        out.push_back({"solo, guardian " + std::to_string(guardian), [guardian](Game& game) {
                           newSoloGame(game);
                           game.match.opponentNumber = guardian;
                           game.match.stage = guardian % 2 == 0 ? Stage::trone : Stage::arene;
                           setUpRound(game);
                       }});
    }
    out.push_back({"solo, sorcerer round", [](Game& game) {
                       newSoloGame(game);
                       game.match.opponentNumber = lastGuardian;
                       game.match.stage = Stage::arene;
                       setUpRound(game);
                       game.match.opponentNumber = lastGuardian + 1;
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
                playHands();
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
    std::array<Hand, 2> hands_;
    std::array<bool, 2> otherAttacked_{};   // at the last pass, for each player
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

    // Both players' keys for the coming pass. A player that sees the other
    // fighter begin an attack raises, one time in two, the guard against it:
    // the head guard against the overhead chop, the body guard against the
    // rest (it holds the body and the legs, and keeps the head on). Otherwise
    // it keeps its hand until that runs out, then takes a guard one time in
    // five; or, one time in two, it closes in (walks or rolls forward) while
    // the other fighter is out of reach and attacks while it is within; or
    // it grabs a random handful of keys.
    void playHands() {
        for (std::size_t p = 0; p < players.size(); ++p) {
            const PlayerKeys& keys = players[p];
            Hand& hand = hands_[p];
            const State other = game_.fighter(otherOf(keys.fighter)).state;
            const bool attackBegins = isAttack(other) && !otherAttacked_[p];
            otherAttacked_[p] = isAttack(other);
            if (attackBegins && !hand.guards() && roll(2)) {
                holdGuard(hand, isEither(other, State::front) ? back : forward);
            } else if (hand.passesLeft == 0) {
                newHand(hand, keys);
            }
            --hand.passesLeft;
            press(hand, keys);
        }
    }

    // True one time in `odds`.
    bool roll(unsigned odds) { return dice_() % odds == 0; }
    int between(int low, int high) { return low + static_cast<int>(dice_() % static_cast<unsigned>(high - low + 1)); }

    void newHand(Hand& hand, const PlayerKeys& keys) {
        const int gap = Side::current(game_, keys.fighter).gapAhead();
        if (roll(5)) {
            holdGuard(hand, roll(2) ? back : forward);
        } else if (gap > reach && roll(2)) {
            holdStick(hand, forward, roll(2) ? down : 0, false, between(shortestHold, longestHold));
        } else if (gap >= 0 && gap <= reach && roll(2)) {
            int across = 0, upDown = 0;
            while (across == 0 && upDown == 0) {
                across = between(back, forward);
                upDown = between(up, down);
            }
            holdStick(hand, across, upDown, true, between(shortestHold, longestHold));
        } else {
            hand.stick = false;
            hand.handful.clear();
            for (int code : keys.all) {
                if (roll(3)) hand.handful.push_back(code);
            }
            hand.passesLeft = between(shortestHold, longestHold);
        }
    }

    // Up and back (the head guard) or up and forward (the body guard).
    void holdGuard(Hand& hand, int across) { holdStick(hand, across, up, false, between(shortestGuard, longestGuard)); }

    static void holdStick(Hand& hand, int across, int upDown, bool attack, int passes) {
        hand.stick = true;
        hand.across = across;
        hand.upDown = upDown;
        hand.attack = attack;
        hand.passesLeft = passes;
    }

    void press(const Hand& hand, const PlayerKeys& keys) {
        for (int code : keys.all) platform_.releaseKey(code);
        if (!hand.stick) {
            for (int code : hand.handful) platform_.holdKey(code);
            return;
        }
        const bool facesRight = Side::current(game_, keys.fighter).facesRight();
        if (hand.across != 0) platform_.holdKey((hand.across == forward) == facesRight ? keys.right : keys.left);
        if (hand.upDown != 0) platform_.holdKey(hand.upDown == up ? keys.up : keys.down);
        if (hand.attack) platform_.holdKey(keys.attack);
    }

    void beginRound() {
        roundStart_ = passCount_;
        finished_ = false;
    }

    // One pass, step by step, noting the limits the spacing step applied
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
            // A lost solo round sends the player back to the first guardian:
            // the soak begins its next game instead, so that each solo game is
            // fought against the guardian it began at.
            const bool soloRoundLost = game_.match.gameMode == Mode::solo && isDead(game_.A.state);
            runEntry(game_, Entry::RoundSetup);
            ++rounds_;
            beginRound();
            finished_ = soloRoundLost;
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
