#include "platform/dos.h"
#include "platform/testing/threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// The program asks for small stacks (32 KB), sized for its own code. Its threads also run
// host library code it does not control (iconv, GIO's launching, the C library's formatting),
// and sanitizer builds multiply frame sizes, so the layer never gives less than this. The
// memory is only reserved; pages are touched as the stack grows.
constexpr size_t kMinimumStack = 1024 * 1024;

// Set when the thread's function has returned. Threads run detached, so one that nobody waits
// for leaves nothing behind; a wait is for this mark, after which the thread touches nothing
// of the program's.
struct ThreadEnd {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

struct ThreadStart {
    PFNTHREAD pfn;
    ULONG param;
    std::shared_ptr<ThreadEnd> end;
};

// A pthread_t does not fit the 32-bit thread id, so ids are numbers of the layer's own that
// name the threads not yet waited for.
struct ThreadTable {
    std::mutex lock;
    TID next = 1;
    std::map<TID, std::shared_ptr<ThreadEnd>> unwaited;
};

ThreadTable& Threads()
{
    static ThreadTable table;
    return table;
}

void* RunThread(void* arg)
{
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
    start->pfn(start->param);
    const std::scoped_lock hold(start->end->lock);
    start->end->done = true;
    start->end->ended.notify_all();
    return nullptr;
}

} // namespace

APIRET DosSleep(ULONG msec)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(msec));
    return NO_ERROR;
}

APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG /*flag*/, ULONG cbStack)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, std::max<size_t>(cbStack, kMinimumStack));
    auto end = std::make_shared<ThreadEnd>();
    auto start = std::make_unique<ThreadStart>(ThreadStart{pfn, param, end});
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, RunThread, start.get());
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return ERROR_MAX_THRD_EXCEEDED;
    start.release(); // the thread owns it now
    ThreadTable& threads = Threads();
    const std::scoped_lock hold(threads.lock);
    const TID tid = threads.next++;
    threads.unwaited.emplace(tid, std::move(end));
    if (ptid)
        *ptid = tid;
    return NO_ERROR;
}

APIRET DosWaitThread(TID* ptid, ULONG /*option*/)
{
    ThreadTable& threads = Threads();
    std::shared_ptr<ThreadEnd> end;
    {
        const std::scoped_lock hold(threads.lock);
        const auto found = ptid ? threads.unwaited.find(*ptid) : threads.unwaited.end();
        if (found == threads.unwaited.end())
            return ERROR_INVALID_THREADID;
        end = std::move(found->second);
        threads.unwaited.erase(found);
    }
    std::unique_lock hold(end->lock);
    end->ended.wait(hold, [&] { return end->done; });
    return NO_ERROR;
}

std::size_t platform::UnwaitedThreadCount()
{
    ThreadTable& threads = Threads();
    const std::scoped_lock hold(threads.lock);
    return threads.unwaited.size();
}
