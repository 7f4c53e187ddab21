#include "bench/Scenes.h"

#include <array>

#include "game/Fields.h"
#include "game/NewGame.h"

namespace korvell::bench {
namespace {

constexpr int fullEnergy = 12;

// The busy fight: both players hold the attack and turn the stick round the
// eight directions, each held for a little while, out of step with each other.
constexpr int holdPasses = 23;
constexpr std::array<std::array<int, 2>, 9> playerOneSticks{{
    {'l', 0}, {'i', 'l'}, {'i', 0}, {'k', 'l'}, {'k', 0}, {'j', 0}, {'i', 'j'}, {'k', 'j'}, {0, 0}}};
constexpr std::array<std::array<int, 2>, 9> playerTwoSticks{{
    {key::up, 0}, {key::down, key::left}, {key::left, 0}, {key::down, 0}, {0, 0}, {key::up, key::left},
    {key::right, 0}, {key::up, key::right}, {key::down, key::right}}};

// How long each scene runs before it is set up again: the idle round and the
// fights go on for ever, the beheading's set piece (flight, gnome, drag) is
// replayed from its start.
constexpr long forEver = 1L << 62;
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
            if (game_.round.roundTimer < 50) game_.round.roundTimer = 60;
            break;
        case SceneKind::busyFight: {
            if (passCount_ % holdPasses == 0) {
                const auto turn = static_cast<std::size_t>(passCount_ / holdPasses);
                platform_.releaseAll();
                platform_.hold(key::space);
                platform_.hold(key::rightShift);
                for (int code : playerOneSticks[turn % playerOneSticks.size()]) {
                    platform_.hold(code);
                }
                for (int code : playerTwoSticks[(turn * 5 + 2) % playerTwoSticks.size()]) {
                    platform_.hold(code);
                }
            }
            game_.A.energy = game_.B.energy = fullEnergy;
            if (game_.round.roundTimer < 50) game_.round.roundTimer = 60;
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
