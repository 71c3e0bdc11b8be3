/*
 * Counts a thread's system calls with a perf counter on the sys_enter tracepoint, whose id comes
 * from the environment or else from tracefs. The counter starts at a thread's first query, so the
 * difference between two readings is what matters.
 */
#include "syscall_count.h"

#include <cstdlib>
#include <fstream>
#include <linux/perf_event.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr const char* kEventVariable = "TARNWICK_BENCH_SYSCALL_EVENT";

std::optional<std::uint64_t> EventId()
{
    if (const char* exported = std::getenv(kEventVariable))
        return std::strtoull(exported, nullptr, 10);
    for (const char* path : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                             "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
        std::ifstream in(path);
        std::uint64_t id = 0;
        if (in >> id)
            return id;
    }
    return std::nullopt;
}

int OpenCounter()
{
    const auto id = EventId();
    if (!id)
        return -1;
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_TRACEPOINT;
    attr.config = *id;
    attr.disabled = 0;
    attr.exclude_hv = 1;
    // This thread only, on whatever processor it runs.
    return static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

} // namespace

std::optional<std::uint64_t> ThreadSyscallCount()
{
    // Opened once per thread, because the event counts just the thread that opened it; a failed
    // open is remembered too and not retried.
    thread_local const int counter = OpenCounter();
    std::uint64_t count = 0;
    if (counter < 0 || read(counter, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
        return std::nullopt;
    return count;
}

void ExportSyscallEvent()
{
    // Must run before the child process starts, which inherits the variable; without an id the
    // environment stays as it was.
    if (const auto id = EventId())
        setenv(kEventVariable, std::to_string(*id).c_str(), 1);
}
