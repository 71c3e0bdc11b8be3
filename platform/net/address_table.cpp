/*
 * Fills the caller's table in arrival order; once it is full, a dropped entry's gap is closed by
 * shifting the later entries and their ranks together, so one index serves both.
 */
#include "platform/net/address_table.h"

#include <algorithm>
#include <span>

namespace platform {

AddressTableWriter::AddressTableWriter(char* table, int room)
    : table_(table), room_(std::clamp(room, 0, tcpip::kPositions))
{
}

void AddressTableWriter::Add(const AddressRecord& record, LinkRank rank)
{
    if (count_ == room_) {
        // A greater LinkRank value is a lower rank. An equal rank is turned away, so earlier
        // addresses win ties.
        if (rank >= lowest_)
            return;
        const auto listed = std::span(ranks_).first(static_cast<std::size_t>(count_));
        const auto last = std::find(listed.rbegin(), listed.rend(), lowest_);
        // With rank values 1, 3, 3, 2 the reverse search stops at the second 3, giving index 2.
        const auto at = static_cast<std::size_t>(listed.rend() - last - 1);
        char* entries = table_ + tcpip::kAddressEntriesOffset;
        constexpr std::size_t kSize = tcpip::kAddressEntrySize;
        std::copy(entries + (at + 1) * kSize, entries + listed.size() * kSize, entries + at * kSize);
        std::copy(listed.begin() + static_cast<std::ptrdiff_t>(at) + 1, listed.end(),
                  listed.begin() + static_cast<std::ptrdiff_t>(at));
        --count_;
        const auto kept = listed.first(listed.size() - 1);
        lowest_ = kept.empty() ? LinkRank::Connection : *std::ranges::max_element(kept);
    }
    WriteAddressEntry(table_, count_, record);
    ranks_[static_cast<std::size_t>(count_++)] = rank;
    lowest_ = std::max(lowest_, rank);
}

} // namespace platform
