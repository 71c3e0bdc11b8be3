#include "monitor/rate.h"

RateUpdate UpdateRate(RateFigures& figures, ULONG inOctets, ULONG outOctets, ULONG counterEpoch,
                      LONG intervalSeconds)
{
    const bool unseen = !figures.seen;
    const bool restarted = counterEpoch != figures.counterEpoch;
    const bool moved = inOctets != figures.prevInOctets || outOctets != figures.prevOutOctets;
    if (!unseen && !restarted && !moved && figures.rate == 0)
        return RateUpdate::Unchanged;

    const RateUpdate update = unseen || restarted ? RateUpdate::FirstSighting : RateUpdate::Recomputed;
    if (update == RateUpdate::FirstSighting) {
        figures.rate = 0;
        figures.maxRate = 0;
    } else {
        // Unsigned arithmetic modulo 2^32 gives the bytes moved across a wrap of either
        // counter or of their sum; counters that really went back change the epoch instead.
        const ULONG total = inOctets + outOctets;
        const ULONG previousTotal = figures.prevInOctets + figures.prevOutOctets;
        const ULONG moved32 = total - previousTotal;
        figures.rate = static_cast<double>(moved32) / static_cast<double>(intervalSeconds);
        if (figures.rate > figures.maxRate)
            figures.maxRate = figures.rate;
    }
    figures.seen = true;
    figures.prevInOctets = inOctets;
    figures.prevOutOctets = outOctets;
    figures.counterEpoch = counterEpoch;
    return update;
}

void ForgetRate(RateFigures& figures)
{
    figures = RateFigures{};
}
