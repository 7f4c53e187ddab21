#pragma once
// Holds a loop to a number of passes a second on a millisecond clock. It
// keeps the time S at which the current pass was due: a pass that comes
// early sleeps out the rest of its period, one that comes a little late
// (up to 16 ms) is caught up by not sleeping, and one that comes later
// than that starts the schedule again from now.

#include <cstdint>
#include <functional>
#include <optional>

namespace korvell {

class RateLimiter {
public:
    using Clock = std::function<std::uint32_t()>;
    using Sleep = std::function<void(std::uint32_t ms)>;

    RateLimiter(Clock now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

    void limit(int perSecond);

    // How far behind a pass may fall and still be caught up.
    static constexpr std::int64_t catchUpMs = 16;

private:
    Clock now_;
    Sleep sleep_;
    std::optional<std::int64_t> scheduled_;
};

}  // namespace korvell
