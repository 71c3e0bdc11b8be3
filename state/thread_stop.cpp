#include "state/thread_stop.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Each running flag has its sleepers' lock of its own, so threads whose timed sleeps end on the
// same second do not wait for each other's lock as they wake.
struct Wakeup {
    std::mutex lock;
    std::condition_variable stopped;
};

struct Sleepers {
    std::mutex lock; // over the map only; its elements stay where they are as it grows
    std::map<const std::atomic<LONG>*, Wakeup> byFlag;
    const Clock::time_point firstSecond = Clock::now(); // second 0 of the count the sleeps share
};

Sleepers& AllSleepers()
{
    static Sleepers sleepers;
    return sleepers;
}

Wakeup& WakeupOf(const std::atomic<LONG>& running)
{
    Sleepers& sleepers = AllSleepers();
    const std::scoped_lock hold(sleepers.lock);
    return sleepers.byFlag[&running];
}

} // namespace

void SleepSeconds(const std::atomic<LONG>& running, ULONG seconds)
{
    const Clock::time_point first = AllSleepers().firstSecond;
    const auto passed = std::chrono::floor<std::chrono::seconds>(Clock::now() - first);
    const Clock::time_point end = first + passed + std::chrono::seconds(seconds);
    Wakeup& wakeup = WakeupOf(running);
    std::unique_lock hold(wakeup.lock);
    wakeup.stopped.wait_until(hold, end, [&] { return running == 0; });
}

void SleepUntil(const std::atomic<LONG>& running, const std::function<bool()>& awake)
{
    Wakeup& wakeup = WakeupOf(running);
    std::unique_lock hold(wakeup.lock);
    wakeup.stopped.wait(hold, [&] { return running == 0 || awake(); });
}

void WakeSleepers()
{
    Sleepers& sleepers = AllSleepers();
    const std::scoped_lock hold(sleepers.lock);
    for (auto& [flag, wakeup] : sleepers.byFlag) {
        {
            // Taken and dropped, so a sleeper between its test and its wait cannot miss the news.
            const std::scoped_lock sleeping(wakeup.lock);
        }
        wakeup.stopped.notify_all();
    }
}

void StopRunning(std::atomic<LONG>& running)
{
    Wakeup& wakeup = WakeupOf(running);
    {
        // Cleared under the lock, so a sleeper between its test and its wait cannot miss it.
        const std::scoped_lock hold(wakeup.lock);
        running = 0;
    }
    wakeup.stopped.notify_all();
}
