// The rules by which a write counts a link's bytes: what the kernel's counters say now against
// what the store kept of the link it counted last, so that no byte is counted twice and none is
// lost that the kernel still knows of.
#pragma once

#include "platform/usage/order.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A link instance and its counters at one reading: the kernel's interface index is reused only
// within one boot, and its counters start at zero with each instance.
struct LinkReading {
    std::string_view bootId;
    std::int64_t kernelIndex = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    std::chrono::nanoseconds sampled{}; // when the counters were read, on the boot clock
    // The counters are a device's 32-bit ones with their wraps carried by this program: a run
    // that starts again carries from the device's value, below what an earlier run carried.
    bool narrow = false;
};

struct AddedBytes {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// The bytes a reading adds to what counted reading last. The same instance with counters not
// lower adds the difference; another instance of the name (re-created, or after a reboot) all
// its counters, since they all moved after the last count; counters lower on the same instance
// (a driver that started them again) the new counters whole, except for narrow counters, whose
// lower value on the same instance is a wrap, as the device's rows take it. nullopt for a reading of this boot
// taken before the counted one: another writer has already counted past it, and it is dropped.
std::optional<AddedBytes> BytesAdded(const LinkReading& counted, const LinkReading& now);

} // namespace platform
