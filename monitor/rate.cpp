/*
 * Turns successive readings of a slot's byte counters into rates, the bytes moved divided by the
 * seconds between two samples. RateFigures carries the baseline from call to call: UpdateRate
 * replaces it, moves only its time while a link stays idle, or keeps it when no time passed.
 */
#include "monitor/rate.h"

#include <algorithm>

RateUpdate UpdateRate(RateFigures& figures, const CounterSample& sample)
{
    const CounterSample& previous = figures.previous;
    // The 64-bit counters do not wrap; counters that went back were reset, whatever the epoch.
    const bool restarted = sample.counterEpoch != previous.counterEpoch || sample.inOctets < previous.inOctets ||
                           sample.outOctets < previous.outOctets;
    // Must precede the unsigned subtractions below: a counter going from 500 to 100 would wrap to
    // nearly 2^64 bytes moved. The maxima start over too.
    if (!figures.seen || restarted) {
        figures = {.seen = true, .previous = sample};
        return RateUpdate::FirstSighting;
    }

    const std::chrono::duration<double> elapsed = sample.time - previous.time;
    if (elapsed.count() <= 0) {
        figures.latest = {};
        return RateUpdate::Unchanged;
    }
    const std::uint64_t movedIn = sample.inOctets - previous.inOctets;
    const std::uint64_t movedOut = sample.outOctets - previous.outOctets;
    const double inRate = static_cast<double>(movedIn) / elapsed.count();
    const double outRate = static_cast<double>(movedOut) / elapsed.count();
    figures.latest = {static_cast<float>(inRate), static_cast<float>(outRate), static_cast<float>(elapsed.count())};
    // A link that has just stopped still has a nonzero rate, so it passes this test and is
    // reported as Recomputed once, with rate 0.
    if (movedIn == 0 && movedOut == 0 && figures.rate == 0) {
        // An idle link's next rate is measured from now, not from when it last moved.
        figures.previous.time = sample.time;
        return RateUpdate::Unchanged;
    }
    figures.rate = (static_cast<double>(movedIn) + static_cast<double>(movedOut)) / elapsed.count();
    figures.inRate = inRate;
    figures.outRate = outRate;
    figures.maxRate = std::max(figures.maxRate, figures.rate);
    figures.maxInRate = std::max(figures.maxInRate, inRate);
    figures.maxOutRate = std::max(figures.maxOutRate, outRate);
    figures.previous = sample;
    return RateUpdate::Recomputed;
}

void ForgetRate(RateFigures& figures)
{
    figures = RateFigures{};
}
