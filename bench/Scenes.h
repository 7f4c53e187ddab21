#pragma once
// Four rounds that keep going for as long as anyone likes, for measuring one
// pass of the frame loop (logic and drawing, on the headless platform with its
// real page): an idle round, a busy two-player fight in which both players go
// through every move, the sorcerer round with its fireballs, and a solo round
// ended by a beheading, with the head, the gnome and the blood on the screen.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "game/Entry.h"
#include "game/Game.h"
#include "platform/HeadlessPlatform.h"

namespace korvell::bench {

enum class SceneKind { idleRound, busyFight, sorcererRound, beheading };

constexpr SceneKind allScenes[] = {SceneKind::idleRound, SceneKind::busyFight, SceneKind::sorcererRound,
                                   SceneKind::beheading};

std::string_view sceneName(SceneKind kind);

// The scenes' own hands: a few keys held in a fixed list, and sounds counted
// rather than written down, as the real program keeps no record of either.
class ScenePlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void playSoundFile(std::string_view) override { ++effects; }
    bool isKeyHeld(int code) override { return std::ranges::find(held_, code) != held_.end(); }
    void hold(int code) {
        if (code != 0 && heldCount_ < held_.size()) held_[heldCount_++] = code;
    }
    void releaseAll() {
        held_.fill(0);
        heldCount_ = 0;
    }
    long effects = 0;

private:
    std::array<int, 8> held_{};
    std::size_t heldCount_ = 0;
};

// Where a player's hands are in a scene's list of key holds.
struct HoldCursor {
    std::size_t index = 0;
    long heldFor = 0;
};

class Scene {
public:
    // Sets the round up and runs it until it is under way.
    Scene(SceneKind kind, const std::string& assetRoot);

    // One pass of the frame loop, with the scene's own hands on the keys and
    // the energies kept up where the scene wants the round to go on.
    void pass();
    // Whether the scene has run its course and restart() should come before
    // the next pass (between passes, never inside one).
    bool due() const { return passesLeft_ <= 0; }
    // Puts every record back as it was once the scene was set up; the
    // platform keeps its pictures, as it does within a round.
    void restart();

    Game& game() { return game_; }
    ScenePlatform& platform() { return platform_; }

private:
    void setUp();
    void set(std::string_view field, std::string_view value);
    Entry onePass();

    SceneKind kind_;
    ScenePlatform platform_;
    Game game_;
    long passCount_ = 0;
    long passesLeft_ = 0;
    long length_ = 0;
    std::array<HoldCursor, 2> hands_{};   // the busy fight's players one and two
    GameRecords start_;
};

}  // namespace korvell::bench
