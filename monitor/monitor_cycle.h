// One cycle of the MonitorThread: query the stack's interface statistics and address tables,
// rewrite the InterfaceTable, compute the rates, tell the frame what changed, start the
// dial-up launcher when a dial-up link came up, and count the links' usage when a write is due.
#pragma once

#include "monitor/device_rows.h"
#include "monitor/monitor_state.h"
#include "platform/usage.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

// The statistics request, shaped as tcpip::os2_ioctl; tests serve fixtures through it.
using StatisticsQuery = int (*)(int sock, int request, char* buffer, int length);
// The clock that times the counters, shaped as platform::BootTime: it never goes back and
// counts suspend. Tests serve the times of their fixtures through it.
using SampleClock = std::chrono::nanoseconds (*)();
// Opens the objects chosen for a new dial-up connection, on the calling thread.
using Launcher = void (*)();

// The usage store as the cycle counts into it, shaped as the calls of platform/usage.h; tests
// record the writes and set the wall clock and its time zone through them.
struct UsageInputs {
    usage::WriteOutcome (*record)(std::span<const usage::LinkCounters> links, std::chrono::nanoseconds sampled,
                                  usage::WallMoment at);
    std::int64_t (*wallClock)();                 // seconds since 1970 UTC
    std::int32_t (*utcOffset)(std::int64_t utc); // local time's offset from UTC at that moment
    bool (*noticeWaiting)();                     // a damaged store was kept aside, untold
};

// What the cycle reads of the program's state, handed in by whoever runs it. The words are
// written by the main thread while the cycle runs.
struct MonitorInputs {
    StatisticsQuery query;
    SampleClock clock;
    Launcher launch;
    const std::atomic<HWND>* frame;        // receives UM_RELAYOUT and UM_REPAINT
    const std::atomic<LONG>* interval;     // seconds to sleep between cycles, as stored
    const std::atomic<LONG>* titleFollows; // non-zero: the title follows the connection
    const std::atomic<LONG>* graphShown;   // non-zero: the rows draw their histories
    const std::atomic<LONG>* eachWay;      // non-zero: the rate texts show each way apart
    const std::atomic<LONG>* notices;      // non-zero: connections coming and going are told
    // The hidden links: a generation that moves whenever they change, and a copy of them.
    const std::atomic<ULONG>* hiddenGeneration;
    HiddenNames (*hiddenNames)();
    DisplayOptions display;
    UsageInputs usage;
    DeviceAnswers devices;
};

void MonitorCycle(MonitorState& state, const MonitorInputs& in);

// The update interval in seconds, the monitor's sleep between cycles, kept within 1 to 30
// whatever was stored.
LONG MonitorInterval(const MonitorInputs& in);
