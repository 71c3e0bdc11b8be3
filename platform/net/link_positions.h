// Which of the statistics table's positions (tcpip::kPositions) each link occupies.
#pragma once

#include "platform/net/order.h"

#include "platform/net/link_rank.h"
#include "platform/tcpip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Positions follow the link's name, not its kernel index, so a dial-up link that reconnects
// under the same name with a new index keeps its row. Loopback alone uses position 9.
// A name keeps its position after the link vanishes until a new name needs it: a new name
// takes a free position, else the position of the link missing longest (and missing from the
// previous dump too), else that of a link still there but ranked below it (the lowest ranked,
// of those the one seen longest ago, then the lowest position). A link that finds no position
// is left out of the table; one whose position is taken loses it at once.
class LinkPositions {
public:
    struct Assignment {
        int position;  // -1: no position for this link
        bool fresh;    // the position changed hands: its history starts again
    };

    LinkPositions();

    // dump numbers the link dump in progress, counting up from 1; rank is the link's rank as
    // far as it is known before it has a position. hint is the position the link is thought
    // to hold, or -1: it is looked at first, since links keep their positions from one dump to
    // the next, and a wrong hint only costs the search it did not spare.
    Assignment Assign(std::string_view name, bool loopback, LinkRank rank, std::uint64_t dump, int hint = -1);

    // What the link at position has turned out to be, once its position told more of it.
    void SetRank(int position, LinkRank rank);
    LinkRank Rank(int position) const { return holders_.at(static_cast<std::size_t>(position)).rank; }

private:
    struct Holder {
        std::array<char, 16> name{};  // the kernel's names are at most 15 bytes
        std::uint8_t nameLength = 0;
        bool used = false;
        std::uint64_t lastSeen = 0;
        LinkRank rank = LinkRank::Hidden;
        std::string_view Name() const { return {name.data(), nameLength}; }
    };

    // What a dump leaves a newcomer: whether some position other than loopback's is free or
    // held by a link missing, and the lowest rank held by a link present. Taken at the dump's
    // first newcomer, then kept up as ranks change: within a dump no position is freed and no
    // holder goes missing, so a newcomer it turns away would find none by the full search
    // either, and of a thousand links only the few that can take a place pay for one.
    struct Openings {
        std::uint64_t dump = 0;
        bool open = true;
        LinkRank lowest = LinkRank::Connection;
    };

    int Choose(bool loopback, LinkRank rank, std::uint64_t dump) const;
    bool MayTakePlace(LinkRank rank, std::uint64_t dump);
    void SetHolderRank(Holder& holder, LinkRank rank);
    int Held(std::string_view name) const;
    void IndexNames();

    std::array<Holder, tcpip::kPositions> holders_{};
    Openings openings_;
    // The holders' positions by their names' hash, open addressing with linear probing; -1
    // for an empty entry. Taken again whenever a name takes a position, which is rare.
    static constexpr std::size_t kNameEntries = 128;
    std::array<std::int8_t, kNameEntries> byName_{};
};

} // namespace platform
