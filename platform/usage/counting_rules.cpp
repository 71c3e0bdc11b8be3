#include "platform/usage/counting_rules.h"

namespace platform {

std::optional<AddedBytes> BytesAdded(const LinkReading& counted, const LinkReading& now)
{
    const bool sameBoot = counted.bootId == now.bootId;
    // The boot clock orders readings of one boot only, whichever program took them.
    if (sameBoot && now.sampled < counted.sampled)
        return std::nullopt;
    const bool sameInstance = sameBoot && counted.kernelIndex == now.kernelIndex;
    // Both counters start again together, so one gone lower says the other did too.
    if (sameInstance && now.received >= counted.received && now.sent >= counted.sent)
        return AddedBytes{now.received - counted.received, now.sent - counted.sent};
    if (sameInstance && now.narrow) {
        // What a 32-bit counter moved, across one wrap at most.
        const auto moved = [](std::uint64_t before, std::uint64_t after) {
            return after >= before ? after - before : (after - before) & 0xFFFF'FFFFu;
        };
        return AddedBytes{moved(counted.received, now.received), moved(counted.sent, now.sent)};
    }
    return AddedBytes{now.received, now.sent};
}

} // namespace platform
