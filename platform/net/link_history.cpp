#include "platform/net/link_history.h"

#include <algorithm>

namespace platform {

LinkHistory::Outcome LinkHistory::Observe(int position, const LinkObservation& link,
                                          std::uint64_t dump)
{
    Entry& e = entries_.at(static_cast<std::size_t>(position));
    const bool recreated = !e.seen || e.last.kernelIndex != link.kernelIndex;
    // The 64-bit counters never wrap in practice, so going backwards means they were reset;
    // the cut 32-bit values of the record's old fields may wrap on their own without that.
    const bool reset = link.inOctets < e.last.inOctets || link.outOctets < e.last.outOctets;
    if (recreated || reset)
        ++e.counterEpoch;
    const bool changed =
        recreated || e.last.flags != link.flags || e.last.operState != link.operState;
    e.seen = true;
    e.last = link;
    e.lastDump = dump;
    return {e.counterEpoch, changed};
}

void LinkHistory::Forget(int position)
{
    entries_.at(static_cast<std::size_t>(position)).seen = false;
}

int LinkHistory::PositionOf(int kernelIndex, std::uint64_t dump) const
{
    const auto found = std::ranges::find_if(entries_, [&](const Entry& e) {
        return e.seen && e.lastDump == dump && e.last.kernelIndex == kernelIndex;
    });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

} // namespace platform
