// The clock that times the statistics samples counts from the system's start like the steady
// clock, with suspended time on top, and never goes back.
#include "platform/boot_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(BootClock, CountsAtLeastTheRunningTimeAndNeverGoesBack)
{
    const auto running = std::chrono::steady_clock::now().time_since_epoch();
    std::chrono::nanoseconds previous = platform::BootTime();
    EXPECT_GE(previous, running);
    for (int reading = 0; reading < 1000; ++reading) {
        const std::chrono::nanoseconds now = platform::BootTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
