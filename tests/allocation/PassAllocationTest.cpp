// Once a round runs, a pass of the frame loop allocates no memory: every
// picture and sound is looked up by the path the game already holds, and the
// page is drawn in place. This binary counts every operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/Scenes.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace korvell::bench {
namespace {

// Long enough for every picture, sound and set piece of a scene to have come
// round once (the beheading's whole set piece included).
constexpr int warmUpPasses = 3000;
constexpr int countedPasses = 4000;

TEST(PassAllocations, NoPassOfARunningRoundAllocates) {
    for (SceneKind kind : allScenes) {
        Scene scene(kind, KORVELL_ASSET_ROOT);
        for (int i = 0; i < warmUpPasses; ++i) {
            if (scene.due()) scene.restart();
            scene.pass();
        }
        allocations = 0;
        for (int i = 0; i < countedPasses; ++i) {
            if (scene.due()) scene.restart();   // a new round: not counted
            counting = true;
            scene.pass();
            counting = false;
        }
        EXPECT_EQ(allocations.load(), 0) << sceneName(kind) << ": allocations in " << countedPasses << " passes";
    }
}

}  // namespace
}  // namespace korvell::bench
