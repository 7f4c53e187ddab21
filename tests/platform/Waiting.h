#pragma once
// Waiting in a test for what another thread does: for the condition itself,
// never for a time, as a busy machine can take far longer than the thing
// takes on an idle one. A wait gives up only after `stuck`, which only a
// run that is stuck takes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

namespace korvell::waiting {

constexpr auto stuck = std::chrono::seconds(60);

// Returns once `met` holds; fails the test, naming what it waited for, once
// it has waited `stuck`.
inline bool waitUntil(std::string_view what, const std::function<bool()>& met) {
    for (const auto giveUp = std::chrono::steady_clock::now() + stuck; !met();) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "still waiting after " << stuck.count() << " s for " << what;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace korvell::waiting
