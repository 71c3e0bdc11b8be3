// A device's octet counter carried whole: many routers count in 32 bits, which wrap every
// 4 GiB, and the rows need the bytes moved, as they have them for the machine's own links.
#pragma once

#include "platform/devices/order.h"

#include <cstdint>

namespace devices {

struct CarriedCounter {
    std::uint64_t whole = 0; // what the rows show
    std::uint64_t raw = 0;   // the device's own value at the latest answer
    bool seen = false;
};

enum class CarryOutcome {
    Started,   // the first answer, or the device started its counters again: whole is raw
    Moved,     // the counter went on (or stood still)
    Wrapped,   // a 32-bit counter passed its top and went on from 0
};

// Takes the device's counter of width bits (32 or 64). A lower value is a wrap of a 32-bit
// counter unless the device restarted (its uptime went back), and for a 64-bit counter, which
// no link can wrap, always a new start.
CarryOutcome Carry(CarriedCounter& counter, std::uint64_t raw, unsigned bits, bool deviceRestarted);

} // namespace devices
