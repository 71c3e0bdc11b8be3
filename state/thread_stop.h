// The running flags of the background threads and the sleeps they take between passes. A stop
// clears a flag and ends the sleeps on it at once, so the teardown can wait for every thread
// without waiting out an update interval of up to 30 seconds.
#pragma once

#include "platform/pmtypes.h"

#include <atomic>

// Sleeps msec milliseconds, or until running is cleared through StopRunning.
void SleepWhileRunning(const std::atomic<LONG>& running, ULONG msec);

// Clears running and wakes the threads sleeping on it.
void StopRunning(std::atomic<LONG>& running);
