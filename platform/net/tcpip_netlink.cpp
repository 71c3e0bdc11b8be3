// The stack's statistics requests answered from route netlink: SIOSTATIF from one link dump,
// SIOSTATAT from one IPv4 address dump. Each socket carries its own receive buffer, position
// table and link history, made once when it opens, so a query allocates nothing.
#include "platform/tcpip.h"

#include "platform/net/link_history.h"
#include "platform/net/link_positions.h"
#include "platform/net/link_speed.h"
#include "platform/net/link_type.h"
#include "platform/net/netlink_socket.h"
#include "platform/net/rtnl_messages.h"
#include "platform/net/tcpip_records.h"

#include <algorithm>
#include <cerrno>
#include <linux/rtnetlink.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tcpip {

namespace {

using platform::NetlinkSocket;

// The kernel fills a dump datagram up to about 32 KiB once it has seen a reader that large;
// a slot of twice that leaves room for a single oversized link message. Four slots take in
// the link dump of 42 links and its closing message in one receive.
constexpr std::size_t kSlotSize = 64 * 1024;
constexpr std::size_t kSlots = 4;

struct SocketState {
    NetlinkSocket socket;
    std::vector<std::byte> buffer = std::vector<std::byte>(kSlotSize * kSlots);
    platform::LinkPositions positions;
    platform::LinkHistory history;
    std::array<std::uint32_t, kPositions> speeds{};
    std::uint32_t seq = 0;
    std::uint64_t linkDump = 0;  // number of the latest link dump; 0 before the first
    std::mutex lock;             // serialises calls that share the socket
};

// Written by socket and soclose, read by every query; the lock is held only to find a socket's state.
std::mutex registryLock;
std::map<int, std::shared_ptr<SocketState>> sockets;

std::shared_ptr<SocketState> Find(int sock)
{
    const std::scoped_lock hold(registryLock);
    const auto found = sockets.find(sock);
    return found == sockets.end() ? nullptr : found->second;
}

// A link or address that changes while a dump of many datagrams is read makes the kernel mark
// the dump interrupted; under churn that happens often, and each fresh dump has a good chance.
// A dump interrupted this many times in a row fails the query.
constexpr int kDumpAttempts = 16;

enum class DumpOutcome { Intact, Interrupted, Failed };

// Sends one dump request and feeds every message of its answer to onMessage. The answer is
// read to its end whenever it can be, so the socket is ready for the next request even after
// a failure; messages of an abandoned answer carry an older number and are skipped later.
template <class Body, class OnMessage>
DumpOutcome DumpOnce(SocketState& s, std::uint16_t type, const Body& body, OnMessage&& onMessage)
{
    const std::uint32_t seq = ++s.seq;
    if (!s.socket.RequestDump(type, std::as_bytes(std::span(&body, 1)), seq).Ok())
        return DumpOutcome::Failed;
    bool intact = true;
    bool interrupted = false;
    std::array<std::size_t, kSlots> sizes{};
    for (;;) {
        const auto got = s.socket.ReceiveMany(s.buffer, kSlotSize, sizes);
        // ENOBUFS: the socket's queue overran and messages were dropped; a new dump is whole.
        if (!got.Ok())
            return got.Error() == ENOBUFS ? DumpOutcome::Interrupted : DumpOutcome::Failed;
        for (std::size_t i = 0; i < got.Value(); ++i) {
            intact &= sizes[i] <= kSlotSize;
            const auto batch = std::span<const std::byte>(s.buffer).subspan(
                i * kSlotSize, std::min(sizes[i], kSlotSize));
            const platform::BatchScan scan = platform::ScanBatch(batch, seq, onMessage);
            interrupted |= scan.interrupted;
            intact &= !scan.failed || scan.interrupted;
            if (scan.done)
                return !intact ? DumpOutcome::Failed : interrupted ? DumpOutcome::Interrupted : DumpOutcome::Intact;
        }
    }
}

// One dump, made again while it comes back interrupted; start() runs before each attempt so
// the table is built from one whole answer. True when an answer arrived intact.
template <class Body, class Start, class OnMessage>
bool Dump(SocketState& s, std::uint16_t type, const Body& body, Start&& start, OnMessage&& onMessage)
{
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        start();
        switch (DumpOnce(s, type, body, onMessage)) {
        case DumpOutcome::Intact: return true;
        case DumpOutcome::Failed: return false;
        case DumpOutcome::Interrupted: break;
        }
    }
    return false;
}

bool RecordLink(SocketState& s, char* table, std::span<const std::byte> message, int& written)
{
    platform::LinkMessage link;
    if (!platform::ParseLink(message, link))
        return false;
    const std::int16_t type = platform::InterfaceTypeFromLinkType(link.linkType);
    const bool loopback = type == kIfTypeLoopback || link.name == "lo";
    const auto [position, fresh] = s.positions.Assign(link.name, loopback, s.linkDump);
    if (position < 0)
        return true;
    if (fresh)
        s.history.Forget(position);
    const auto outcome = s.history.Observe(
        position, {link.kernelIndex, link.flags, link.operState, link.inOctets, link.outOctets},
        s.linkDump);
    auto& speed = s.speeds[static_cast<std::size_t>(position)];
    if (outcome.linkChanged)
        speed = platform::ReadLinkSpeed(platform::kSysClassNet, link.name);
    platform::WriteStatsRecord(table, position,
                               {loopback ? kIfTypeLoopback : type,
                                link.alias.empty() ? link.name : link.alias, link.mtu, speed,
                                outcome.counterEpoch, link.inOctets, link.outOctets});
    ++written;
    return true;
}

int QueryLinks(SocketState& s, char* table, int length)
{
    if (length < static_cast<int>(kStatsTableSize))
        return -1;
    int written = 0;
    const auto start = [&] {
        ++s.linkDump;
        written = 0;
    };
    const bool intact = Dump(s, RTM_GETLINK, ifinfomsg{}, start,
                             [&](std::uint16_t type, std::span<const std::byte> message) {
                                 return type != RTM_NEWLINK || RecordLink(s, table, message, written);
                             });
    platform::WriteTableCount(table + kStatsCountOffset, written);
    return intact ? 0 : -1;
}

int QueryAddresses(SocketState& s, char* table, int length)
{
    if (length < static_cast<int>(kAddressEntriesOffset))
        return -1;
    // The entries end where the announced length ends, and never beyond one per position.
    const int room = std::min(kPositions, (length - static_cast<int>(kAddressEntriesOffset)) /
                                              static_cast<int>(kAddressEntrySize));
    ifaddrmsg request{};
    request.ifa_family = AF_INET;
    int count = 0;
    const bool intact = Dump(s, RTM_GETADDR, request, [&] { count = 0; },
                             [&](std::uint16_t type, std::span<const std::byte> message) {
        if (type != RTM_NEWADDR)
            return true;
        platform::AddressMessage address;
        if (!platform::ParseAddress(message, address))
            return false;
        // Addresses of links beyond the table's positions have no record to point to.
        const int position = s.history.PositionOf(address.kernelIndex, s.linkDump);
        if (address.family != AF_INET || position < 0 || count == room)
            return true;
        platform::WriteAddressEntry(table, count++,
                                    {address.address, position, address.prefixLength,
                                     address.broadcast});
        return true;
    });
    platform::WriteTableCount(table + kAddressCountOffset, count);
    return intact ? 0 : -1;
}

} // namespace

int socket(int domain, int type, int protocol)
{
    if (domain != AF_INET || type != SOCK_STREAM || protocol != 0)
        return -1;
    auto state = std::make_shared<SocketState>();
    if (!state->socket.Valid())
        return -1;
    const int sock = state->socket.Descriptor();
    const std::scoped_lock hold(registryLock);
    sockets[sock] = std::move(state);
    return sock;
}

int os2_ioctl(int sock, int request, char* buffer, int length)
{
    const auto state = Find(sock);
    if (!state || buffer == nullptr)
        return -1;
    const std::scoped_lock hold(state->lock);
    switch (request) {
    case SIOSTATIF: return QueryLinks(*state, buffer, length);
    case SIOSTATAT: return QueryAddresses(*state, buffer, length);
    default: return -1;
    }
}

int soclose(int sock)
{
    const std::scoped_lock hold(registryLock);
    return sockets.erase(sock) == 1 ? 0 : -1;
}

} // namespace tcpip
