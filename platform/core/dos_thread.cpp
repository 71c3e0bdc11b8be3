#include "platform/dos.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <pthread.h>
#include <thread>

namespace {

// The program asks for small stacks (32 KB), sized for its own code. Its threads also run
// host library code it does not control (iconv, GIO's launching, the C library's formatting),
// and sanitizer builds multiply frame sizes, so the layer never gives less than this. The
// memory is only reserved; pages are touched as the stack grows.
constexpr size_t kMinimumStack = 1024 * 1024;

struct ThreadStart {
    PFNTHREAD pfn;
    ULONG param;
};

void* RunThread(void* arg)
{
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
    start->pfn(start->param);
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
    auto start = std::make_unique<ThreadStart>(ThreadStart{pfn, param});
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, RunThread, start.get());
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return ERROR_MAX_THRD_EXCEEDED;
    start.release(); // the thread owns it now
    if (ptid)
        *ptid = static_cast<TID>(thread);
    return NO_ERROR;
}
