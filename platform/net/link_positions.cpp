/*
 * Assign looks for the name's present holder, at the hint and then everywhere, and asks Choose for
 * a position only when there is none. The dump number and rank it stores are what later calls to
 * Choose weigh, so dump numbers must not go backwards.
 */
#include "platform/net/link_positions.h"

#include <algorithm>
#include <tuple>

namespace platform {

LinkPositions::Assignment LinkPositions::Assign(std::string_view name, bool loopback, LinkRank rank,
                                                std::uint64_t dump, int hint)
{
    const auto holds = [name](const Holder& h) { return h.used && h.Name() == name; };
    const bool hinted = hint >= 0 && hint < static_cast<int>(holders_.size()) &&
                        holds(holders_[static_cast<std::size_t>(hint)]);
    const auto held = hinted ? holders_.begin() + hint : std::ranges::find_if(holders_, holds);
    if (held != holders_.end()) {
        held->lastSeen = dump;
        held->rank = rank;
        return {static_cast<int>(held - holders_.begin()), false};
    }
    // The copy below has no bound of its own and relies on this check.
    if (name.empty() || name.size() > sizeof(Holder::name))
        return {-1, false};
    const int position = Choose(loopback, rank, dump);
    if (position < 0)
        return {-1, false};
    Holder& holder = holders_[static_cast<std::size_t>(position)];
    std::ranges::copy(name, holder.name.begin());
    holder.nameLength = static_cast<std::uint8_t>(name.size());
    holder.used = true;
    holder.lastSeen = dump;
    holder.rank = rank;
    return {position, true};
}

void LinkPositions::SetRank(int position, LinkRank rank)
{
    holders_.at(static_cast<std::size_t>(position)).rank = rank;
}

int LinkPositions::Choose(bool loopback, LinkRank rank, std::uint64_t dump) const
{
    // A link seen in this dump or the one before may still be there: it gives way only to a
    // link ranked above it, and after every link that is missing.
    const auto missing = [dump](const Holder& h) { return h.lastSeen + 1 < dump; };
    // The smaller, the sooner the holder gives way.
    const auto order = [&](const Holder& h) {
        // Missing holders sort first, by age alone; present ones by lowest rank, then age. In dump
        // 10 a holder last seen in 8 is missing, one seen in 9 is not.
        return std::tuple{!missing(h), missing(h) ? 0 : -static_cast<int>(h.rank), h.lastSeen};
    };
    int best = -1;
    for (int p = 0; p < static_cast<int>(holders_.size()); ++p) {
        if ((p == tcpip::kLoopbackPosition) != loopback)
            continue;
        const Holder& h = holders_[static_cast<std::size_t>(p)];
        if (!h.used)
            return p;
        // Smaller values rank higher, so a present holder keeps its position against an equal
        // rank.
        if (!missing(h) && h.rank <= rank)
            continue;
        // Strictly less, so a tie leaves the lower position chosen.
        if (best < 0 || order(h) < order(holders_[static_cast<std::size_t>(best)]))
            best = p;
    }
    return best;
}

} // namespace platform
