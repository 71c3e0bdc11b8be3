// One whole monitor cycle (both statistics requests and the rewrite of the InterfaceTable) on
// a namespace of 42 links, against the classic way of gathering the same figures; allocations
// per cycle are counted after warm-up.
//   bench_monitor_cycle               run the benchmarks and print the speed ratio
//   bench_monitor_cycle --cycles=N    just run N cycles (for counting system calls)
//
// Every interface is displayed ("/all"). No frame exists, so the cycle's relayout and repaint
// messages fail at once on the null handle; after warm-up the idle links ask for none.
#include "alloc_count.h"
#include "ratio_main.h"

#include "monitor/monitor_cycle.h"
#include "monitor/monitor_thread.h"
#include "state/globals.h"

#include <benchmark/benchmark.h>

#include <memory>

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
    CountAllocations(state, [&] { MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, NoLaunch)); });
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
        MonitorCycle(*monitor, ProgramInputs(&tcpip::os2_ioctl, NoLaunch));
    tcpip::soclose(monitor->sock);
    return monitorRunning != 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return RunRatioBench(argc, argv, {"--cycles=", RunCycles, "BM_MonitorCycle", "monitor cycle"});
}
