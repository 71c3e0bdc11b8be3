#include "state/thread_stop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Wakeup {
    std::mutex lock;
    std::condition_variable stopped;
};

Wakeup& Sleepers()
{
    static Wakeup wakeup;
    return wakeup;
}

} // namespace

void SleepWhileRunning(const std::atomic<LONG>& running, ULONG msec)
{
    Wakeup& sleepers = Sleepers();
    std::unique_lock hold(sleepers.lock);
    sleepers.stopped.wait_for(hold, std::chrono::milliseconds(msec), [&] { return running == 0; });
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
