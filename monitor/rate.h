// Per-slot rate figures of the MonitorThread: the slot's latest counter sample, the combined
// received-plus-sent rate and the highest rate seen since the slot was first sighted. Owned by
// the MonitorThread alone.
#pragma once

#include "platform/pmtypes.h"

#include <chrono>
#include <cstdint>

// One reading of a slot's counters.
struct CounterSample {
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    // The stack's counter generation when the counters were read.
    ULONG counterEpoch = 0;
    // When the counters were read, on a clock that never goes back and counts suspend.
    std::chrono::nanoseconds time{};
};

// One cycle's rates of a slot, as its graph draws them: bytes per second each way over the
// seconds the sample measured. Floats: a graph column needs no more than seven digits.
struct RateSample {
    float in = 0;
    float out = 0;
    float seconds = 0; // 0 when the cycle measured no interval
};

struct RateFigures {
    // Whether the slot was sighted since the thread started or the slot was forgotten; kept
    // apart from the counters, since a link that carried nothing yet has counters of 0.
    bool seen = false;
    CounterSample previous; // the sample the next rate is measured from
    double rate = 0;        // bytes per second, never negative
    double maxRate = 0;     // bytes per second, the highest rate since the first sighting
    // Each way apart, bytes per second, with the highest of each since the first sighting: they
    // move with rate, so their sum is rate.
    double inRate = 0;
    double outRate = 0;
    double maxInRate = 0;
    double maxOutRate = 0;
    RateSample latest{};    // what the latest update measured, idle intervals included
};

enum class RateUpdate {
    FirstSighting, // figures started afresh at 0
    Recomputed,    // counters moved, or the rate fell back to 0
    Unchanged,     // counters still and rate already 0, or no time passed: nothing to repaint
};

// Takes the slot's counters of this cycle. The rate is the bytes moved since the previous
// sample over the time between the two, whatever the interval setting or the cycles that
// failed meanwhile. Counters that restarted (a new epoch, or counters below the previous ones)
// are a first sighting, never a rate. A sample taken no later than the previous one gives no
// rate; the previous sample stays, so its bytes count in the next rate. Either way latest
// holds what the update measured each way, an idle interval as zeros over its seconds.
RateUpdate UpdateRate(RateFigures& figures, const CounterSample& sample);

// Makes the next sighting of the slot a first one.
void ForgetRate(RateFigures& figures);
