// One SIOSTATIF + SIOSTATAT pair against the classic way of gathering the same figures, in a
// namespace of 42 links; allocations per call are counted after warm-up.
//   bench_tcpip                 run the benchmarks and print the speed ratio
//   bench_tcpip --pairs=N       just make N pairs of requests (for counting system calls)
#include "alloc_count.h"
#include "bench_netns.h"
#include "classic_ifstats.h"
#include "platform/tcpip.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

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

void BM_StatsRequestPair(benchmark::State& state)
{
    const int sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    StatsBuffers buffers;
    bool ok = true;
    CountAllocations(state, [&] { ok &= QueryPair(sock, buffers); });
    if (!ok)
        state.SkipWithError("a statistics request failed");
    state.counters["links"] = tcpip::ReadI16(buffers.stats.data());
    tcpip::soclose(sock);
}
BENCHMARK(BM_StatsRequestPair);

void BM_ClassicProcGetifaddrsIoctlSysfs(benchmark::State& state)
{
    CountAllocations(state, [] { benchmark::DoNotOptimize(ClassicQuery()); });
}
BENCHMARK(BM_ClassicProcGetifaddrsIoctlSysfs);

// Keeps each benchmark's time per iteration to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = seconds_.find("BM_StatsRequestPair");
        const auto classic = seconds_.find("BM_ClassicProcGetifaddrsIoctlSysfs");
        if (ours != seconds_.end() && classic != seconds_.end() && ours->second > 0)
            std::printf("classic / request pair time ratio: %.1f\n", classic->second / ours->second);
    }

private:
    std::map<std::string, double> seconds_;
};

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
    const int status = RunInsideBenchNamespace(argv);
    if (status >= 0)
        return status;
    if (argc == 2 && std::string(argv[1]).rfind("--pairs=", 0) == 0)
        return MakePairs(std::strtol(argv[1] + 8, nullptr, 10));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
