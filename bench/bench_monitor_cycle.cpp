// One whole monitor cycle (both statistics requests and the rewrite of the InterfaceTable) on
// namespaces of 43 and 201 links, against the classic way of gathering the same figures;
// allocations and system calls per cycle are counted after warm-up.
//   bench_monitor_cycle                  run the benchmarks and print the speed ratios
//   bench_monitor_cycle --cycles=N       just run N cycles (for counting system calls)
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
#include <ctime>
#include <memory>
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
    const MonitorInputs inputs = ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch);
    CountPerCall(state, [&] { MonitorCycle(*monitor, inputs); });
    if (monitorRunning == 0)
        state.SkipWithError("a statistics request failed");
    state.counters["rows"] = shownCount.load();
    tcpip::soclose(monitor->sock);
}
BENCHMARK(BM_MonitorCycle);

int RunCycles(long cycles)
{
    const auto monitor = OpenMonitor();
    for (long i = 0; i < cycles && monitorRunning != 0; ++i)
        MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch));
    tcpip::soclose(monitor->sock);
    return monitorRunning != 0 ? 0 : 1;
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
        MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, NoLaunch));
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
    return RunRatioBench(argc, argv,
                         {{{"--cycles=", RunCycles}, {"--cold-cycles=", RunColdCycles}},
                          {{"BM_MonitorCycle", "monitor cycle"}}});
}
