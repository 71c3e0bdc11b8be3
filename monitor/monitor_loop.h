// The MonitorThread's life: its socket and message queue, one cycle per update interval while
// monitorRunning stays set, then the last usage write and the teardown.
#pragma once

#include "monitor/monitor_cycle.h"

void RunMonitor(const MonitorInputs& in);
