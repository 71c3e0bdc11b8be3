// One statistics socket of the stack: what answers SIOSTATIF and SIOSTATAT for it. Everything
// a query needs (receive buffer, positions, link history, the link cache) is made when the
// socket opens, so a query allocates nothing once the links stop changing. One thread at a
// time; tcpip_netlink.cpp serialises the calls.
#pragma once

#include "platform/net/order.h"

#include "platform/net/link_cache.h"
#include "platform/net/link_history.h"
#include "platform/net/link_positions.h"
#include "platform/net/link_rank.h"
#include "platform/net/link_type.h"
#include "platform/net/route_channel.h"
#include "platform/testing/stats_socket.h"
#include "platform/tcpip.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class StatsSocket {
public:
    // A socket learning from notifications joins their groups here; its first request fills
    // the cache with a full dump.
    explicit StatsSocket(StatsSource source);

    bool Valid() const { return valid_; }
    int Descriptor() const { return channel_.Socket().Descriptor(); }
    long CacheRebuilds() const { return rebuilds_; }
    bool SetReceiveBuffer(int bytes) { return channel_.Socket().SetReceiveBuffer(bytes).Ok(); }

    // The two requests, with the stack's results: 0, or -1.
    int QueryLinks(char* table, int length);
    int QueryAddresses(char* table, int length);

    // Which links need a position most from the next request on (tcpip::RankInterfaceTypes).
    void RankTypes(std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden)
    {
        ranks_.Set(connections, hidden);
    }

    // Which links are left out by name from the next request on (tcpip::HideInterfaceNames).
    void HideNames(std::span<const std::string_view> patterns) { ranks_.HideNames(patterns); }

private:
    struct Walked {
        int kernelIndex;
        int position;
    };

    int LinksFromDump(char* table);
    int LinksFromCounters(char* table);
    // Writes the records of the links of the latest counter answer that the cache knows.
    void WriteLinks(char* table);
    int AddressesFromDump(char* table, int room);
    int AddressesFromCache(char* table, int room);

    // One full dump of links and addresses into the cache.
    DumpOutcome RebuildCache();
    void OnNotice(std::uint16_t type, std::span<const std::byte> message);
    // The notice handler the reads of a notified socket pass on.
    auto Notices()
    {
        return [this](std::uint16_t type, std::span<const std::byte> message) { OnNotice(type, message); };
    }
    // Writes the record of a link and returns its position; -1 when it has none. addressed: the
    // link has an IPv4 address, as far as is known. hint is the position the link is thought to
    // hold, or -1.
    int RecordLink(char* table, const LinkMessage& link, bool addressed, int hint = -1);
    // One line for a request of the net channel: what it answered (the table's count of items,
    // unless result failed it) and what the answer took since the request before.
    void TraceRequest(const char* request, const char* items, const char* table, int result);

    StatsSource source_;
    RouteChannel channel_;
    bool valid_ = false;
    LinkRanking ranks_;
    LinkPositions positions_;
    LinkHistory history_;
    // What sysfs said of each position's link when the link last changed.
    struct SysfsFacts {
        std::uint64_t speed = 0;
        LinkDevice device = LinkDevice::Plain;
    };
    std::array<SysfsFacts, tcpip::kPositions> sysfsFacts_{};
    std::uint64_t linkDump_ = 0;  // number of the latest link cycle; 0 before the first
    // Positions whose link the latest cycle found down. Its addresses stay configured but carry
    // nothing, so they are not listed: a dial-up link set down and up again goes and comes
    // back as a connection does.
    std::bitset<tcpip::kPositions> down_;

    LinkCache cache_;
    bool stale_ = true;          // the cache cannot be trusted until a full dump rebuilds it
    // The counter request's receives left no notification waiting: the address request that
    // follows it answers from the cache as it stands, without a receive of its own.
    bool noticesRead_ = false;
    long rebuilds_ = 0;
    // The counts when the latest request was traced.
    ChannelCounts tracedCounts_;
    long tracedRebuilds_ = 0;
    std::vector<StatsMessage> counters_;  // the latest counter answer, in the kernel's order
    std::vector<Walked> walk_;            // the links the latest cycle gave a position, in its order
    std::vector<Walked> previousWalk_;    // the cycle's before, whose order the next one mostly keeps
};

} // namespace platform
