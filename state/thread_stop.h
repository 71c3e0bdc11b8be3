// The running flags of the background threads and the sleeps they take between passes. A stop
// clears a flag and ends the sleeps on it at once, so the teardown can wait for every thread
// without waiting out an update interval of up to 30 seconds.
//
// Timed sleeps end on whole seconds of one count that starts when the sleeps are first used,
// so threads that wake in the same second wake together, on one expiry of the system's
// timers, rather than each on a timer of its own.
#pragma once

#include "platform/pmtypes.h"

#include <atomic>
#include <functional>

// Sleeps until the seconds-th whole second after the last one that passed, or until running
// is cleared through StopRunning.
void SleepSeconds(const std::atomic<LONG>& running, ULONG seconds);

// Sleeps without a timer until awake() holds or running is cleared. Whoever makes awake() hold
// calls WakeSleepers, which is the only other thing that wakes the thread.
void SleepUntil(const std::atomic<LONG>& running, const std::function<bool()>& awake);

// Has the sleepers look at their conditions again.
void WakeSleepers();

// Clears running and wakes the threads sleeping on it.
void StopRunning(std::atomic<LONG>& running);
