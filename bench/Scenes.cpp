#include "bench/Scenes.h"

#include <array>
#include <span>

#include "game/Fields.h"
#include "game/NewGame.h"

namespace korvell::bench {
namespace {

constexpr int fullEnergy = 12;

// The busy fight: each player goes round a fixed list of holds, every move of
// the game bare and with the attack, with walks forward in between so the
// fighters keep meeting. A hold is kept for its passes and then until the
// fighter is free, so every move of the list is made however long the one
// before lasted; a move that runs to its end on its own is held for one pass.
// The lists go round in different orders, so each move meets many of the
// other fighter's. Player two faces left: forward is left, up-right its head
// guard.
struct Hold {
    std::array<int, 3> keys;   // 0: no key
    long passes;
};
constexpr int space = key::space, shift = key::rightShift;
constexpr int up = key::up, down = key::down, left = key::left, right = key::right;
constexpr Hold playerOneHolds[] = {
    {{'l'}, 40},      {{'l', space}, 1},        // walk in, body chop
    {{'i'}, 1},       {{'i', space}, 1},        // jump, neck chop
    {{'l'}, 30},
    {{'k'}, 40},      {{'k', space}, 1},        // crouch, leg chop
    {{'k', 'l'}, 1},  {{'k', 'l', space}, 1},   // forward roll, kick
    {{'i', 'j'}, 40}, {{'i', 'j', space}, 1},   // head guard, web spin
    {{'l'}, 30},
    {{'i', 'l'}, 40}, {{'i', 'l', space}, 1},   // body guard, head butt
    {{'k', 'j'}, 1},  {{'k', 'j', space}, 1},   // backward roll, overhead chop
    {{'l'}, 30},
    {{'j'}, 20},      {{'j', space}, 1},        // walk back, flying neck chop
    {{}, 10},
};
constexpr Hold playerTwoHolds[] = {
    {{left}, 30},       {{up}, 1},                      // walk in, jump
    {{down}, 40},       {{down, shift}, 1},             // crouch, leg chop
    {{left, shift}, 1},                                 // body chop
    {{up, right}, 40},  {{up, right, shift}, 1},        // head guard, web spin
    {{left}, 30},
    {{down, left}, 1},  {{up, shift}, 1},               // forward roll, neck chop
    {{up, left}, 40},   {{up, left, shift}, 1},         // body guard, head butt
    {{down, left, shift}, 1}, {{down, right}, 1},       // kick, backward roll
    {{left}, 30},
    {{down, right, shift}, 1},                          // overhead chop
    {{right}, 20},      {{right, shift}, 1},            // walk back, flying neck chop
    {{}, 10},
};

// The hold a player's hands are on for this pass.
const Hold& nextHold(std::span<const Hold> holds, HoldCursor& cursor, const Fighter& fighter) {
    if (++cursor.heldFor > holds[cursor.index].passes && fighter.busy != Flag::oui) {
        cursor.index = (cursor.index + 1) % holds.size();
        cursor.heldFor = 1;
    }
    return holds[cursor.index];
}

// How long each scene runs before it is set up again: the idle round and the
// sorcerer round go on for ever; the busy fight (thirty seconds of it, the
// same fight each time, so every picture of it has come round once by its
// end) and the beheading's set piece (flight, gnome, drag) are replayed from
// their start.
constexpr long forEver = 1L << 62;
constexpr long busyFightPasses = 3000;
constexpr long beheadingPasses = 1500;

}  // namespace

std::string_view sceneName(SceneKind kind) {
    switch (kind) {
        case SceneKind::idleRound: return "idle_round";
        case SceneKind::busyFight: return "busy_fight";
        case SceneKind::sorcererRound: return "sorcerer_round";
        case SceneKind::beheading: return "head_gnome_blood";
    }
    return "?";
}

Scene::Scene(SceneKind kind, const std::string& assetRoot) : kind_(kind), platform_(assetRoot), game_(platform_) {
    startUpValues(game_);
    setUp();
    start_ = game_;
    length_ = passesLeft_;
}

void Scene::restart() {
    static_cast<GameRecords&>(game_) = start_;
    platform_.releaseAll();
    hands_ = {};
    passesLeft_ = length_;
}

void Scene::set(std::string_view field, std::string_view value) { findField(field)->set(game_, value); }

Entry Scene::onePass() {
    Entry e = Entry::FramePass;
    do {
        e = runEntry(game_, e);
    } while (e > Entry::FramePass);
    if (e == Entry::RoundSetup) e = runEntry(game_, Entry::RoundSetup);
    ++passCount_;
    --passesLeft_;
    return e;
}

void Scene::setUp() {
    passesLeft_ = forEver;
    switch (kind_) {
        case SceneKind::idleRound:
        case SceneKind::busyFight:
            newVersusGame(game_);
            chooseVersusStage(game_, Stage::plaine);
            runEntry(game_, Entry::RoundSetup);
            while (game_.round.entranceWalk == Flag::oui) onePass();
            if (kind_ == SceneKind::busyFight) passesLeft_ = busyFightPasses;
            break;
        case SceneKind::sorcererRound:
            // After the eighth guardian: A stays out of the fireballs' way.
            newSoloGame(game_);
            runEntry(game_, Entry::RoundSetup);
            onePass();
            set("opponentNumber", "7");
            set("stage", "arene");
            set("stateA", "debout");
            set("stateB", "mort");
            set("busyB", "oui");
            set("exitWalkA", "oui");
            set("posXA", "1");
            set("posXB", "37");
            onePass();
            while (game_.round.entranceWalk == Flag::oui) onePass();
            break;
        case SceneKind::beheading:
            // B beheaded right of the middle: the head flies, the gnome comes.
            newSoloGame(game_);
            runEntry(game_, Entry::RoundSetup);
            while (game_.round.entranceWalk == Flag::oui) onePass();
            set("posXA", "21");
            set("posXB", "25");
            set("stateA", "vainqueur");
            set("busyA", "oui");
            set("stateB", "mortdecap");
            set("busyB", "oui");
            set("tick", "200");
            set("stateStartA", "200");
            set("stateStartB", "200");
            passesLeft_ = beheadingPasses;
            break;
    }
}

void Scene::pass() {
    switch (kind_) {
        case SceneKind::idleRound:
            if (game_.round.roundTimer < 50) game_.round.roundTimer = roundTimerStart;
            break;
        case SceneKind::busyFight: {
            platform_.releaseAll();
            for (int code : nextHold(playerOneHolds, hands_[0], game_.A).keys) platform_.hold(code);
            for (int code : nextHold(playerTwoHolds, hands_[1], game_.B).keys) platform_.hold(code);
            game_.A.energy = game_.B.energy = fullEnergy;
            if (game_.round.roundTimer < 50) game_.round.roundTimer = roundTimerStart;
            // A beheading ends the round whatever the energy: fight on anew.
            if (isDead(game_.A.state) || isDead(game_.B.state)) passesLeft_ = 0;
            break;
        }
        case SceneKind::sorcererRound:
        case SceneKind::beheading: break;
    }
    onePass();
}

}  // namespace korvell::bench
