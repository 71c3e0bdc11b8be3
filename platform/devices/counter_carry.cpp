#include "platform/devices/counter_carry.h"

namespace devices {

CarryOutcome Carry(CarriedCounter& counter, std::uint64_t raw, unsigned bits, bool deviceRestarted)
{
    // A value beyond its width is no counter of that width: taken as a new start rather than
    // trusted for a difference.
    const bool narrow = bits < 64;
    const bool fits = !narrow || raw >> bits == 0;
    const std::uint64_t previous = counter.raw;
    counter.raw = raw;
    if (!counter.seen || deviceRestarted || !fits || (raw < previous && !narrow)) {
        counter.seen = true;
        counter.whole = raw;
        return CarryOutcome::Started;
    }
    if (raw >= previous) {
        counter.whole += raw - previous;
        return CarryOutcome::Moved;
    }
    counter.whole += (std::uint64_t{1} << bits) - previous + raw;
    return CarryOutcome::Wrapped;
}

} // namespace devices
