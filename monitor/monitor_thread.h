// The MonitorThread: polls the TCP/IP stack once per update interval and keeps the
// InterfaceTable, the window's rows and title, up to date. Started once by the main thread
// after the main window exists; never waited for.
#pragma once

#include "platform/pmtypes.h"

// The thread function; its argument is ignored.
void MonitorThread(ULONG);
