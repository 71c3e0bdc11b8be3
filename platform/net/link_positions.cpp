/*
 * Gives link names lasting slots in a fixed table. Assign first finds the slot a name already
 * holds, by the hint or the hash index, and just refreshes it. A new name other than loopback must
 * pass MayTakePlace before Choose scans the holders. Both judge absence by dump numbers, so these
 * must rise from one dump to the next.
 */
#include "platform/net/link_positions.h"

#include <algorithm>
#include <tuple>

namespace platform {

namespace {

// FNV-1a: the kernel's names are short, and a few dozen of them share the table.
std::size_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

LinkPositions::LinkPositions()
{
    // Zero is a valid position, so the empty mark must be written before the first lookup.
    byName_.fill(-1);
}

LinkPositions::Assignment LinkPositions::Assign(std::string_view name, bool loopback, LinkRank rank,
                                                std::uint64_t dump, int hint)
{
    const bool hinted = hint >= 0 && hint < static_cast<int>(holders_.size()) &&
                        holders_[static_cast<std::size_t>(hint)].used &&
                        holders_[static_cast<std::size_t>(hint)].Name() == name;
    if (const int held = hinted ? hint : Held(name); held >= 0) {
        Holder& holder = holders_[static_cast<std::size_t>(held)];
        holder.lastSeen = dump;
        SetHolderRank(holder, rank);
        return {held, false};
    }
    // The length is stored apart, so a name filling all 16 bytes fits without a terminator.
    if (name.empty() || name.size() > sizeof(Holder::name))
        return {-1, false};
    if (!loopback && !MayTakePlace(rank, dump))
        return {-1, false};
    const int position = Choose(loopback, rank, dump);
    if (position < 0)
        return {-1, false};
    Holder& holder = holders_[static_cast<std::size_t>(position)];
    std::ranges::copy(name, holder.name.begin());
    holder.nameLength = static_cast<std::uint8_t>(name.size());
    holder.used = true;
    holder.lastSeen = dump;
    SetHolderRank(holder, rank);
    // Must follow the changes to name and used, from which the index is built.
    IndexNames();
    return {position, true};
}

void LinkPositions::SetRank(int position, LinkRank rank)
{
    SetHolderRank(holders_.at(static_cast<std::size_t>(position)), rank);
}

void LinkPositions::SetHolderRank(Holder& holder, LinkRank rank)
{
    holder.rank = rank;
    // A larger LinkRank value means a lower rank, hence max. Within a dump this never shrinks, so
    // it may let a newcomer through that Choose then turns down.
    openings_.lowest = std::max(openings_.lowest, rank);
}

int LinkPositions::Held(std::string_view name) const
{
    // The probe stops only at a match or an empty entry, so the table must have more entries than
    // holders.
    for (std::size_t at = NameHash(name) % kNameEntries; byName_[at] >= 0; at = (at + 1) % kNameEntries)
        if (holders_[static_cast<std::size_t>(byName_[at])].Name() == name)
            return byName_[at];
    return -1;
}

void LinkPositions::IndexNames()
{
    // Rebuilt whole, since clearing a single entry could cut a probe chain and hide names placed
    // beyond it.
    byName_.fill(-1);
    for (std::size_t p = 0; p < holders_.size(); ++p) {
        if (!holders_[p].used)
            continue;
        std::size_t at = NameHash(holders_[p].Name()) % kNameEntries;
        while (byName_[at] >= 0)
            at = (at + 1) % kNameEntries;
        byName_[at] = static_cast<std::int8_t>(p);
    }
}

bool LinkPositions::MayTakePlace(LinkRank rank, std::uint64_t dump)
{
    if (openings_.dump != dump) {
        openings_ = {dump, false, LinkRank::Connection};
        for (int p = 0; p < static_cast<int>(holders_.size()); ++p) {
            const Holder& h = holders_[static_cast<std::size_t>(p)];
            if (p == tcpip::kLoopbackPosition)
                continue;
            // In dump 7 a holder last seen in 6 is present (7 < 7 fails), one last seen in 5 is
            // missing (6 < 7).
            if (!h.used || h.lastSeen + 1 < dump)
                openings_.open = true;
            else
                openings_.lowest = std::max(openings_.lowest, h.rank);
        }
    }
    // As Choose: a link present gives way only to one ranked above it.
    return openings_.open || rank < openings_.lowest;
}

int LinkPositions::Choose(bool loopback, LinkRank rank, std::uint64_t dump) const
{
    // A link seen in this dump or the one before may still be there: it gives way only to a
    // link ranked above it, and after every link that is missing.
    const auto missing = [dump](const Holder& h) { return h.lastSeen + 1 < dump; };
    // The smaller, the sooner the holder gives way.
    const auto order = [&](const Holder& h) {
        // Missing holders sort first, by oldest sighting alone as their rank is zeroed; among
        // present ones the minus sign puts the lowest rank first.
        return std::tuple{!missing(h), missing(h) ? 0 : -static_cast<int>(h.rank), h.lastSeen};
    };
    int best = -1;
    for (int p = 0; p < static_cast<int>(holders_.size()); ++p) {
        if ((p == tcpip::kLoopbackPosition) != loopback)
            continue;
        const Holder& h = holders_[static_cast<std::size_t>(p)];
        if (!h.used)
            return p;
        // Equal ranks do not displace each other, so links of one rank cannot keep swapping a
        // position.
        if (!missing(h) && h.rank <= rank)
            continue;
        if (best < 0 || order(h) < order(holders_[static_cast<std::size_t>(best)]))
            best = p;
    }
    return best;
}

} // namespace platform
