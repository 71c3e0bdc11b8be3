// The MonitorThread: polls the TCP/IP stack once per update interval and keeps the
// InterfaceTable, the window's rows and title, up to date. Started once by the main thread
// after the main window exists; waited for at the program's end.
#pragma once

#include "monitor/monitor_cycle.h"

// The thread function; its argument is ignored.
void MonitorThread(ULONG);

// The program's own state as the cycle reads it: the frame, the settings and the display
// options of the command line, with the given request, the clock that times its answers, the
// launcher and the usage store.
MonitorInputs ProgramInputs(StatisticsQuery query, SampleClock clock, Launcher launch, const UsageInputs& usage);

// The user's usage store, the system's wall clock and its time zone.
UsageInputs StoreUsage();
