// One whole monitor cycle (both statistics requests and the rewrite of the InterfaceTable) on
// namespaces of 10 to 1,000 links, against the classic way of gathering the same figures, and the
// cycle with a usage write due at every one; allocations and system calls per cycle are counted
// after warm-up. The usage store is one of the benchmark's own, in a temporary folder.
//   bench_monitor_cycle                  run the benchmarks and print the speed ratios
//   bench_monitor_cycle --cycles=N       just run N cycles (for counting system calls)
//   bench_monitor_cycle --write-cycles=N just run N cycles with a usage write due at each
//   bench_monitor_cycle --cold-cycles=N  run N cycles as the monitor thread does, one second
//                                        apart, and print each cycle's on-CPU time
//
// Every interface is displayed ("/all"). No frame exists, so the cycle's relayout and repaint
// messages fail at once on the null handle; after warm-up the idle links ask for none.
#include "per_call_counts.h"
#include "ratio_main.h"

#include "monitor/monitor_cycle.h"
#include "monitor/monitor_thread.h"
#include "platform/boot_clock.h"
#include "state/globals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void NoLaunch() {}

std::unique_ptr<MonitorState> OpenMonitor()
{
    showLan = 1;
    showLoopback = 1;
    auto state = std::make_unique<MonitorState>();
    state->sock = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
    return state;
}

void BM_MonitorCycle(benchmark::State& state)
{
    const auto monitor = OpenMonitor();
    const MonitorInputs inputs = ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch, StoreUsage());
    CountPerCall(state, [&] { MonitorCycle(*monitor, inputs); });
    if (monitorRunning == 0)
        state.SkipWithError("a statistics request failed");
    state.counters["rows"] = shownCount.load();
    tcpip::soclose(monitor->sock);
}
BENCHMARK(BM_MonitorCycle);

// The cycle with a usage write due each time, as at a minute's or an hour's turn: every link of
// the table counted in one transaction of the store.
void BM_MonitorCycleWithUsageWrite(benchmark::State& state)
{
    const auto monitor = OpenMonitor();
    const MonitorInputs inputs = ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch, StoreUsage());
    CountPerCall(state, [&] {
        monitor->usage.written = false;
        MonitorCycle(*monitor, inputs);
    });
    if (monitorRunning == 0)
        state.SkipWithError("a statistics request failed");
    state.counters["rows"] = shownCount.load();
    tcpip::soclose(monitor->sock);
}
BENCHMARK(BM_MonitorCycleWithUsageWrite);

// A state folder of the benchmark's own for the time it runs, so no user's store is written.
class TemporaryStateFolder {
public:
    TemporaryStateFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            ::setenv("TARNWICK_STATE_DIR", folder_.c_str(), 1);
        }
    }
    TemporaryStateFolder(const TemporaryStateFolder&) = delete;
    TemporaryStateFolder& operator=(const TemporaryStateFolder&) = delete;
    ~TemporaryStateFolder()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

int RunCycles(long cycles, bool writeEach)
{
    const auto monitor = OpenMonitor();
    for (long i = 0; i < cycles && monitorRunning != 0; ++i) {
        if (writeEach)
            monitor->usage.written = false;
        MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch, StoreUsage()));
    }
    tcpip::soclose(monitor->sock);
    return monitorRunning != 0 ? 0 : 1;
}

int RunSteadyCycles(long cycles)
{
    return RunCycles(cycles, false);
}

int RunWriteCycles(long cycles)
{
    return RunCycles(cycles, true);
}

std::chrono::nanoseconds ThreadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The monitor thread's own rhythm: a cycle, then a one-second sleep that leaves the caches to
// the rest of the machine. The thread's CPU clock is read around each cycle, so only the time
// the cycle spent on a processor counts, user and kernel alike.
int RunColdCycles(long cycles)
{
    const auto monitor = OpenMonitor();
    std::vector<double> micros;
    std::vector<double> syscalls;
    for (long i = 0; i < cycles + 1 && monitorRunning != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto callsBefore = ThreadSyscallCount();
        const auto before = ThreadCpuTime();
        MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch, StoreUsage()));
        const auto spent = ThreadCpuTime() - before;
        const auto callsAfter = ThreadSyscallCount();
        // A thread's CPU clock is read by a real system call (twice here), and the counter's
        // own read is one more: three calls that are not the cycle's.
        constexpr std::uint64_t kMeasuringCalls = 3;
        // The first cycle fills the cache and reads every link's speed; it is not a steady one.
        if (i == 0)
            continue;
        micros.push_back(std::chrono::duration<double, std::micro>(spent).count());
        if (callsBefore && callsAfter)
            syscalls.push_back(static_cast<double>(*callsAfter - *callsBefore - kMeasuringCalls));
    }
    tcpip::soclose(monitor->sock);
    if (micros.empty())
        return 1;
    std::ranges::sort(micros);
    double sum = 0;
    for (const double m : micros)
        sum += m;
    std::printf("cold cycles: %zu, on-CPU per cycle: median %.1f us, mean %.1f us, min %.1f us, max %.1f us\n",
                micros.size(), micros[micros.size() / 2], sum / static_cast<double>(micros.size()), micros.front(),
                micros.back());
    if (!syscalls.empty()) {
        std::ranges::sort(syscalls);
        std::printf("system calls per cold cycle: median %.0f, max %.0f\n", syscalls[syscalls.size() / 2],
                    syscalls.back());
    }
    return monitorRunning != 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const TemporaryStateFolder state;
    return RunRatioBench(argc, argv,
                         {{{"--cycles=", RunSteadyCycles}, {"--write-cycles=", RunWriteCycles}, {"--cold-cycles=", RunColdCycles}},
                          {{"BM_MonitorCycle", "monitor cycle"}}});
}
