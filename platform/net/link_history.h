// What the previous dumps said about the link at each position: enough to tell when its
// counters started again and when its speed has to be read again.
#pragma once

#include "platform/net/order.h"

#include "platform/tcpip.h"

#include <array>
#include <cstdint>

namespace platform {

struct LinkObservation {
    int kernelIndex = 0;
    std::uint32_t flags = 0;
    std::uint8_t operState = 0;
    std::uint64_t inOctets = 0;   // the kernel's 64-bit counters, before they are cut
    std::uint64_t outOctets = 0;
};

class LinkHistory {
public:
    struct Outcome {
        std::uint32_t counterEpoch;  // moves on whenever the counters restarted
        bool linkChanged;            // first sighting, new kernel index, new flags or state
    };

    // Records the link at position as seen in link dump number dump.
    Outcome Observe(int position, const LinkObservation& link, std::uint64_t dump);

    // The position changed hands: the next observation there is a first sighting.
    void Forget(int position);

    // The position of the link with this kernel index in link dump number dump; -1 if the
    // dump did not report it at any position.
    int PositionOf(int kernelIndex, std::uint64_t dump) const;

private:
    struct Entry {
        bool seen = false;
        LinkObservation last;
        std::uint32_t counterEpoch = 0;
        std::uint64_t lastDump = 0;
    };
    std::array<Entry, tcpip::kPositions> entries_{};
};

} // namespace platform
