// One cycle of the MonitorThread: query the stack's interface statistics and address tables,
// rewrite the InterfaceTable, compute the rates, tell the frame what changed and start the
// dial-up launcher when a dial-up link came up.
#pragma once

#include "monitor/monitor_state.h"

// The statistics request, shaped as tcpip::os2_ioctl; tests serve fixtures through it.
using StatisticsQuery = int (*)(int sock, int request, char* buffer, int length);
// Opens the objects chosen for a new dial-up connection, on the calling thread.
using Launcher = void (*)();

void MonitorCycle(MonitorState& state, StatisticsQuery query, Launcher launch);

// The update interval in seconds as the cycle uses it: winInt, kept within 1 to 30 whatever
// was stored, since the cycle divides by it and sleeps for it.
LONG MonitorInterval();
