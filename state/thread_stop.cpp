#include "state/thread_stop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

struct Wakeup {
    std::mutex lock;
    std::condition_variable stopped;
    Clock::time_point firstSecond = Clock::now(); // second 0 of the count the timed sleeps share
};

Wakeup& Sleepers()
{
    static Wakeup wakeup;
    return wakeup;
}

} // namespace

void SleepSeconds(const std::atomic<LONG>& running, ULONG seconds)
{
    Wakeup& sleepers = Sleepers();
    const auto passed = std::chrono::floor<std::chrono::seconds>(Clock::now() - sleepers.firstSecond);
    const Clock::time_point end = sleepers.firstSecond + passed + std::chrono::seconds(seconds);
    std::unique_lock hold(sleepers.lock);
    sleepers.stopped.wait_until(hold, end, [&] { return running == 0; });
}

void SleepUntil(const std::atomic<LONG>& running, const std::function<bool()>& awake)
{
    Wakeup& sleepers = Sleepers();
    std::unique_lock hold(sleepers.lock);
    sleepers.stopped.wait(hold, [&] { return running == 0 || awake(); });
}

void WakeSleepers()
{
    Wakeup& sleepers = Sleepers();
    {
        // Taken and dropped, so a sleeper between its test and its wait cannot miss the news.
        const std::scoped_lock hold(sleepers.lock);
    }
    sleepers.stopped.notify_all();
}

void StopRunning(std::atomic<LONG>& running)
{
    Wakeup& sleepers = Sleepers();
    {
        // Cleared under the lock, so a sleeper between its test and its wait cannot miss it.
        const std::scoped_lock hold(sleepers.lock);
        running = 0;
    }
    sleepers.stopped.notify_all();
}
