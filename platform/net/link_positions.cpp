#include "platform/net/link_positions.h"

#include <algorithm>

namespace platform {

LinkPositions::Assignment LinkPositions::Assign(std::string_view name, bool loopback,
                                                std::uint64_t dump, int hint)
{
    const auto holds = [name](const Holder& h) { return h.used && h.Name() == name; };
    const bool hinted = hint >= 0 && hint < static_cast<int>(holders_.size()) &&
                        holds(holders_[static_cast<std::size_t>(hint)]);
    const auto held = hinted ? holders_.begin() + hint : std::ranges::find_if(holders_, holds);
    if (held != holders_.end()) {
        held->lastSeen = dump;
        return {static_cast<int>(held - holders_.begin()), false};
    }
    if (name.empty() || name.size() > sizeof(Holder::name))
        return {-1, false};
    const int position = Choose(loopback, dump);
    if (position < 0)
        return {-1, false};
    Holder& holder = holders_[static_cast<std::size_t>(position)];
    std::ranges::copy(name, holder.name.begin());
    holder.nameLength = static_cast<std::uint8_t>(name.size());
    holder.used = true;
    holder.lastSeen = dump;
    return {position, true};
}

int LinkPositions::Choose(bool loopback, std::uint64_t dump) const
{
    int best = -1;
    for (int p = 0; p < static_cast<int>(holders_.size()); ++p) {
        if ((p == tcpip::kLoopbackPosition) != loopback)
            continue;
        const Holder& h = holders_[static_cast<std::size_t>(p)];
        if (!h.used)
            return p;
        // Seen in this dump or the one before: the link may still be there.
        if (h.lastSeen + 1 >= dump)
            continue;
        if (best < 0 || h.lastSeen < holders_[static_cast<std::size_t>(best)].lastSeen)
            best = p;
    }
    return best;
}

} // namespace platform
