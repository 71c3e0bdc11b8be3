// Per-slot rate figures of the MonitorThread: the counters of the slot's last recomputation,
// the combined received-plus-sent rate and the highest rate seen since the slot was first
// sighted. Owned by the MonitorThread alone.
#pragma once

#include "platform/pmtypes.h"

struct RateFigures {
    // Whether the slot was sighted since the thread started or the slot was forgotten; kept
    // apart from the counters, since a link that carried nothing yet has counters of 0.
    bool seen = false;
    ULONG prevInOctets = 0;
    ULONG prevOutOctets = 0;
    // The stack's counter generation when the counters above were taken.
    ULONG counterEpoch = 0;
    double rate = 0;    // bytes per second
    double maxRate = 0; // bytes per second, never negative
};

enum class RateUpdate {
    FirstSighting, // figures started afresh at 0
    Recomputed,    // counters moved, or the rate fell back to 0
    Unchanged,     // counters still and rate already 0: nothing to repaint
};

// Takes the slot's counters of this cycle. A change of counterEpoch means the counters
// restarted; that is a first sighting, never a rate.
RateUpdate UpdateRate(RateFigures& figures, ULONG inOctets, ULONG outOctets, ULONG counterEpoch,
                      LONG intervalSeconds);

// Makes the next sighting of the slot a first one.
void ForgetRate(RateFigures& figures);
