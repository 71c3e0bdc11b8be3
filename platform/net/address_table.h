// The entries of an AddressTable as a request writes them, in the order their links were met.
#pragma once

#include "platform/net/order.h"

#include "platform/net/link_rank.h"
#include "platform/net/tcpip_records.h"
#include "platform/tcpip.h"

#include <array>

namespace platform {

// When the addresses outnumber the room, those of the links that need a row most are kept: an
// address takes the place of the last one listed of the lowest rank below its link's, and the
// others keep their order. So a dial-up link's address is listed however many addresses of
// other links come before it, and a hidden link's never crowds out a shown link's.
class AddressTableWriter {
public:
    // room: how many entries the request's length holds, at most tcpip::kPositions.
    AddressTableWriter(char* table, int room);

    void Add(const AddressRecord& record, LinkRank rank);
    int Count() const { return count_; }

private:
    char* table_;
    int room_;
    int count_ = 0;
    std::array<LinkRank, tcpip::kPositions> ranks_{};  // of the entries listed so far
    LinkRank lowest_ = LinkRank::Connection;           // the lowest of them
};

} // namespace platform
