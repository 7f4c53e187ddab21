/*
 * Each call to limit is one pass, and it either moves the due time on by a whole period or resets
 * it to now.
 */
#include "platform/RateLimiter.h"

namespace korvell {

void RateLimiter::limit(int perSecond) {
    // 60 a second gives a 16 ms period; a zero or negative rate counts as 1.
    const std::int64_t period = 1000 / (perSecond > 0 ? perSecond : 1);
    const std::int64_t now = now_();
    if (!scheduled_ || *scheduled_ > now) {
        scheduled_ = now;
        return;
    }
    const std::int64_t late = now - *scheduled_;
    if (late < period) {
        sleep_(static_cast<std::uint32_t>(period - late + 1));
        *scheduled_ += period;
    } else if (late <= period + catchUpMs) {
        *scheduled_ += period;
    } else {
        scheduled_ = now;
    }
}

}  // namespace korvell
