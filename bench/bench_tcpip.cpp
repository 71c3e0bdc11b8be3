// One SIOSTATIF + SIOSTATAT pair, asked the two ways the statistics layer knows (the socket the
// monitor opens, kept by notifications with the counters asked for each time, and a socket
// that dumps links and addresses at every request), against the classic way of gathering the
// same figures; allocations and system calls per call are counted after warm-up.
//   bench_tcpip                 run the benchmarks on 10, 43, 201 and 1,000 links and print the ratios
//   bench_tcpip --pairs=N       just make N pairs of requests on the monitor's kind of socket
//                               (for counting system calls from outside)
#include "per_call_counts.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"
#include "platform/testing/stats_socket.h"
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

void MeasurePairs(benchmark::State& state, int sock)
{
    StatsBuffers buffers;
    bool ok = sock >= 0;
    CountPerCall(state, [&] { ok &= QueryPair(sock, buffers); });
    if (!ok)
        state.SkipWithError("a statistics request failed");
    state.counters["records"] = LoadLe<std::int16_t>(buffers.stats.data());
    tcpip::soclose(sock);
}

void BM_RequestPairEvents(benchmark::State& state)
{
    MeasurePairs(state, tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0));
}
BENCHMARK(BM_RequestPairEvents);

void BM_RequestPairTwoDumps(benchmark::State& state)
{
    MeasurePairs(state, platform::OpenStatsSocket(platform::StatsSource::DumpsEachRequest));
}
BENCHMARK(BM_RequestPairTwoDumps);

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
    return RunRatioBench(argc, argv,
                         {{{"--pairs=", MakePairs}},
                          {{"BM_RequestPairEvents", "event-driven pair"}, {"BM_RequestPairTwoDumps", "two-dump pair"}}});
}
