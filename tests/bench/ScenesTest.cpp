// The benchmark's busy fight is there to show what a fight costs: over its
// passes both fighters must go through every kind of move and take blows,
// not stand in one reaction while the other swings.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "bench/Scenes.h"

namespace korvell::bench {
namespace {

// A minute of the fight as the benchmark plays it, replays included.
constexpr int passes = 6000;
constexpr std::size_t manyStates = 10;

struct MoveKind {
    const char* done;            // what the fighter did: "never <done>"
    std::vector<State> states;   // either orientation
};

const std::vector<MoveKind> moveKinds{
    {"walked", {State::avance, State::avance1, State::avance2, State::avance3, State::avance4, State::avanceR,
                State::avance1R, State::avance2R, State::avance3R, State::avance4R, State::recule, State::recule1,
                State::recule2, State::recule3, State::recule4, State::reculeR, State::recule1R, State::recule2R,
                State::recule3R, State::recule4R}},
    {"jumped", {State::saute, State::sauteR}},
    {"crouched", {State::assis, State::assis2, State::assisR, State::assis2R}},
    {"rolled", {State::rouladeAV, State::rouladeAVR, State::rouladeAR, State::rouladeARR}},
    {"raised a guard", {State::protegeH1, State::protegeH, State::protegeHR1, State::protegeHR, State::protegeD1,
                        State::protegeD, State::protegeDR1, State::protegeDR}},
    {"made a blade chop", {State::cou, State::couR, State::devant, State::devantR, State::genou, State::genouR}},
    {"made another attack", {State::araignee, State::araigneeR, State::coupdepied, State::coupdepiedR,
                             State::coupdetete, State::coupdeteteR, State::decapite, State::decapiteR, State::front,
                             State::frontR}},
    {"took a hit or knock-down", {State::touche1, State::touche1R, State::tombe1, State::tombe1R}},
};

std::string listed(const std::set<State>& states) {
    std::string out;
    for (State s : states) out += std::string(out.empty() ? "" : " ") + std::string(text(s));
    return out;
}

TEST(BenchScenes, TheBusyFightTakesBothFightersThroughEveryKindOfMove) {
    Scene scene(SceneKind::busyFight, KORVELL_ASSET_ROOT);
    std::array<std::set<State>, 2> seen;
    for (int i = 0; i < passes; ++i) {
        if (scene.due()) scene.restart();
        scene.pass();
        seen[0].insert(scene.game().A.state);
        seen[1].insert(scene.game().B.state);
    }
    for (Who who : {Who::A, Who::B}) {
        const std::set<State>& states = seen[who == Who::A ? 0 : 1];
        const char* name = who == Who::A ? "A" : "B";
        EXPECT_GE(states.size(), manyStates) << "fighter " << name << " went only through " << listed(states);
        for (const MoveKind& kind : moveKinds) {
            const bool found = std::ranges::any_of(kind.states, [&](State s) { return states.contains(s); });
            EXPECT_TRUE(found) << "fighter " << name << " never " << kind.done << "; states: " << listed(states);
        }
    }
}

}  // namespace
}  // namespace korvell::bench
