// One cycle of the MonitorThread: query the stack's interface statistics and address tables,
// rewrite the InterfaceTable, compute the rates, tell the frame what changed and start the
// dial-up launcher when a dial-up link came up.
#pragma once

#include "monitor/monitor_state.h"

#include <atomic>
#include <chrono>

// The statistics request, shaped as tcpip::os2_ioctl; tests serve fixtures through it.
using StatisticsQuery = int (*)(int sock, int request, char* buffer, int length);
// The clock that times the counters, shaped as platform::BootTime: it never goes back and
// counts suspend. Tests serve the times of their fixtures through it.
using SampleClock = std::chrono::nanoseconds (*)();
// Opens the objects chosen for a new dial-up connection, on the calling thread.
using Launcher = void (*)();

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
    DisplayOptions display;
};

void MonitorCycle(MonitorState& state, const MonitorInputs& in);

// The update interval in seconds, the monitor's sleep between cycles, kept within 1 to 30
// whatever was stored.
LONG MonitorInterval(const MonitorInputs& in);
