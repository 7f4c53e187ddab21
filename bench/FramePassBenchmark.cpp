// One pass of the frame loop, logic and drawing, on the headless platform, in
// each of the four scenes. Read the median of the repetitions:
//   build/korvell_bench --benchmark_filter=. (KORVELL_ROOT: the folder holding KORVELL/)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/Scenes.h"

namespace {

using korvell::bench::Scene;
using korvell::bench::SceneKind;

std::string assetRoot() {
    const char* root = std::getenv("KORVELL_ROOT");
    return root && *root ? root : KORVELL_ASSET_ROOT;
}

constexpr int warmUpPasses = 300;

void framePass(benchmark::State& state, SceneKind kind) {
    Scene scene(kind, assetRoot());
    for (int i = 0; i < warmUpPasses; ++i) {
        if (scene.due()) scene.restart();
        scene.pass();
    }
    for (auto _ : state) {
        if (scene.due()) {
            state.PauseTiming();
            scene.restart();
            state.ResumeTiming();
        }
        scene.pass();
    }
    benchmark::DoNotOptimize(scene.platform().presented().pixels.data());
}

void inMicroseconds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(framePass, idle_round, SceneKind::idleRound)->Apply(inMicroseconds);
BENCHMARK_CAPTURE(framePass, busy_fight, SceneKind::busyFight)->Apply(inMicroseconds);
BENCHMARK_CAPTURE(framePass, sorcerer_round, SceneKind::sorcererRound)->Apply(inMicroseconds);
BENCHMARK_CAPTURE(framePass, head_gnome_blood, SceneKind::beheading)->Apply(inMicroseconds);

}  // namespace

BENCHMARK_MAIN();
