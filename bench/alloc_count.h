// Counts every heap allocation the benchmark process makes, C library and operator new alike.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

std::uint64_t AllocationCount();

// Runs call three times to warm up, then once per iteration, and reports the allocations per
// iteration as the counter "allocs_per_call".
template <class Call>
void CountAllocations(benchmark::State& state, Call&& call)
{
    for (int i = 0; i < 3; ++i)
        call();
    const std::uint64_t before = AllocationCount();
    for (auto _ : state)
        call();
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
