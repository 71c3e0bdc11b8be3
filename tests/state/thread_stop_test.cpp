// The background threads' sleeps: a stop ends every kind at once, and a sleep without a timer
// ends only when its condition holds and the sleepers are told.
#include "state/thread_stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>

namespace {

using namespace std::chrono_literals;

// A sleep that could only end by its timer would outlast the test's wait many times over.
constexpr ULONG kLongSleep = 3600;

TEST(ThreadSleeps, AStopEndsEachKindOfSleepAtOnce)
{
    const std::function<void(std::atomic<LONG>&)> sleeps[] = {
        [](std::atomic<LONG>& running) { SleepSeconds(running, kLongSleep); },
        [](std::atomic<LONG>& running) { SleepUntil(running, [] { return false; }); },
    };
    for (const auto& sleep : sleeps) {
        std::atomic<LONG> running{1};
        auto slept = std::async(std::launch::async, [&] { sleep(running); });
        EXPECT_EQ(slept.wait_for(50ms), std::future_status::timeout) << "the sleep ended by itself";
        StopRunning(running);
        EXPECT_EQ(slept.wait_for(10s), std::future_status::ready) << "the stop did not end the sleep";
        EXPECT_EQ(running, 0);
    }
}

TEST(ThreadSleeps, ASleepWithoutATimerEndsWhenItsConditionHoldsAndTheSleepersAreTold)
{
    std::atomic<LONG> running{1};
    std::atomic<bool> wanted{false};
    auto slept = std::async(std::launch::async, [&] { SleepUntil(running, [&] { return wanted.load(); }); });
    // Told while the condition is false, the sleeper goes on sleeping.
    WakeSleepers();
    EXPECT_EQ(slept.wait_for(50ms), std::future_status::timeout);
    wanted = true;
    WakeSleepers();
    EXPECT_EQ(slept.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(running, 1) << "the sleep ended without a stop";
}

} // namespace
