// Heap allocations and system calls per benchmark iteration.
#pragma once

#include "alloc_count.h"
#include "syscall_count.h"

#include <benchmark/benchmark.h>

// Runs call three times to warm up, then once per iteration, and reports the allocations and
// the system calls per iteration as the counters "allocs_per_call" and "syscalls_per_call"
// (the read of the system-call counter itself is one call and is taken off).
template <class Call>
void CountPerCall(benchmark::State& state, Call&& call)
{
    for (int i = 0; i < 3; ++i)
        call();
    const std::uint64_t allocationsBefore = AllocationCount();
    const auto syscallsBefore = ThreadSyscallCount();
    for (auto _ : state)
        call();
    const auto syscallsAfter = ThreadSyscallCount();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - allocationsBefore) / iterations);
    if (syscallsBefore && syscallsAfter)
        state.counters["syscalls_per_call"] =
            benchmark::Counter(static_cast<double>(*syscallsAfter - *syscallsBefore - 1) / iterations);
}
