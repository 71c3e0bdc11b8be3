// One SIOSTATIF + SIOSTATAT pair against the classic way of gathering the same figures, in a
// namespace of 42 links; allocations per call are counted after warm-up.
//   bench_tcpip                 run the benchmarks and print the speed ratio
//   bench_tcpip --pairs=N       just make N pairs of requests (for counting system calls)
#include "alloc_count.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"
#include "ratio_main.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct StatsBuffers {
    std::array<char, tcpip::kStatsTableSize> stats{};
    std::array<char, tcpip::kAddressBufferSize> addresses{};
};

bool QueryPair(int sock, StatsBuffers& b)
{
    const int linkResult = tcpip::os2_ioctl(sock, tcpip::SIOSTATIF, b.stats.data(), static_cast<int>(b.stats.size()));
    const int addressResult = tcpip::os2_ioctl(sock, tcpip::SIOSTATAT, b.addresses.data(), tcpip::kAddressRequestLength);
    return linkResult == 0 && addressResult == 0;
}

void BM_StatsRequestPair(benchmark::State& state)
{
    const int sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    StatsBuffers buffers;
    bool ok = true;
    CountAllocations(state, [&] { ok &= QueryPair(sock, buffers); });
    if (!ok)
        state.SkipWithError("a statistics request failed");
    state.counters["links"] = LoadLe<std::int16_t>(buffers.stats.data());
    tcpip::soclose(sock);
}
BENCHMARK(BM_StatsRequestPair);

int MakePairs(long pairs)
{
    const int sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    StatsBuffers buffers;
    for (long i = 0; i < pairs; ++i)
        if (!QueryPair(sock, buffers))
            return 1;
    tcpip::soclose(sock);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return RunRatioBench(argc, argv, {"--pairs=", MakePairs, "BM_StatsRequestPair", "request pair"});
}
