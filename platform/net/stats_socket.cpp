#include "platform/net/stats_socket.h"

#include "platform/base/trace.h"
#include "platform/byte_order.h"
#include "platform/net/address_table.h"
#include "platform/net/link_sysfs.h"
#include "platform/net/link_type.h"
#include "platform/net/tcpip_records.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <utility>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace platform {

namespace {

// A link or address that changes while a dump of many datagrams is read makes the kernel mark
// the dump interrupted; under churn that happens often, and each fresh dump has a good chance.
// A request whose answers come back interrupted (or whose notifications overran) this many
// times in a row fails.
constexpr int kDumpAttempts = 16;

// Room for a busy host's links; more only grow the table when links are added.
constexpr std::size_t kExpectedLinks = 256;

// What a link takes of the counter answer: its message with the 64-bit counters, 232 bytes on
// the kernels met so far, with room for a few counters more.
constexpr std::size_t kCounterBytesPerLink = 256;

if_stats_msg CountersRequest()
{
    if_stats_msg request{};
    request.family = AF_UNSPEC;
    request.filter_mask = IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64);
    return request;
}

ifaddrmsg Ipv4AddressRequest()
{
    ifaddrmsg request{};
    request.ifa_family = AF_INET;
    return request;
}

// The entries of an address table end where the announced length ends, and never beyond one
// per position; -1 when not even the count fits.
int AddressRoom(int length)
{
    if (length < static_cast<int>(tcpip::kAddressEntriesOffset))
        return -1;
    return std::min(tcpip::kPositions, (length - static_cast<int>(tcpip::kAddressEntriesOffset)) /
                                           static_cast<int>(tcpip::kAddressEntrySize));
}

// A dump answer handler: messages of the wanted type are parsed and handed to use, others are
// passed over; one that does not parse fails the dump.
template <class Message, class Use>
auto Answers(std::uint16_t wanted, bool (*parse)(std::span<const std::byte>, Message&), Use use)
{
    return [wanted, parse, use](std::uint16_t type, std::span<const std::byte> bytes) {
        if (type != wanted)
            return true;
        Message message;
        if (!parse(bytes, message))
            return false;
        use(message);
        return true;
    };
}

// For reads whose notifications describe nothing kept.
constexpr auto kIgnoreNotices = [](std::uint16_t, std::span<const std::byte>) {};

} // namespace

StatsSocket::StatsSocket(StatsSource source)
    : source_(source),
      channel_(source == StatsSource::Notifications ? Subscription::LinksAndIpv4Addresses : Subscription::None)
{
    valid_ = channel_.Socket().Valid();
    if (!valid_ || source_ != StatsSource::Notifications)
        return;
    counters_.reserve(kExpectedLinks);
    walk_.reserve(tcpip::kPositions);
    previousWalk_.reserve(tcpip::kPositions);
    // Subscribed from here on, so no change can fall between the notifications and the full
    // dump that the first request makes (the cache starts stale).
}

int StatsSocket::QueryLinks(char* table, int length)
{
    if (length < static_cast<int>(tcpip::kStatsTableSize))
        return -1;
    const bool notified = source_ == StatsSource::Notifications;
    const int result = notified ? LinksFromCounters(table) : LinksFromDump(table);
    if (trace::On(trace::Channel::Net)) [[unlikely]]
        TraceRequest(notified ? "counter request" : "link request from a dump", "links",
                     table + tcpip::kStatsCountOffset, result);
    return result;
}

int StatsSocket::QueryAddresses(char* table, int length)
{
    const int room = AddressRoom(length);
    if (room < 0)
        return -1;
    const bool notified = source_ == StatsSource::Notifications;
    const int result = notified ? AddressesFromCache(table, room) : AddressesFromDump(table, room);
    if (trace::On(trace::Channel::Net)) [[unlikely]]
        TraceRequest(notified ? "address request from the cache" : "address request from a dump", "addresses",
                     table + tcpip::kAddressCountOffset, result);
    return result;
}

void StatsSocket::TraceRequest(const char* request, const char* items, const char* table, int result)
{
    const ChannelCounts& counts = channel_.Counts();
    const std::string answer =
        result == 0 ? ": " + std::to_string(LoadLe<std::uint16_t>(table)) + " " + items : std::string(" failed");
    trace::Line(trace::Channel::Net, "%s%s; datagrams %llu, interrupted %llu, rebuilds %ld, overruns %llu", request,
                answer.c_str(), static_cast<unsigned long long>(counts.datagrams - tracedCounts_.datagrams),
                static_cast<unsigned long long>(counts.interrupted - tracedCounts_.interrupted),
                rebuilds_ - tracedRebuilds_, static_cast<unsigned long long>(counts.overruns - tracedCounts_.overruns));
    tracedCounts_ = counts;
    tracedRebuilds_ = rebuilds_;
}

int StatsSocket::RecordLink(char* table, const LinkMessage& link, bool addressed, int hint)
{
    const bool loopback = link.linkType == ARPHRD_LOOPBACK || link.name == "lo";
    const bool up = (link.flags & IFF_UP) != 0;
    const bool live = up && addressed;
    const auto typeOf = [&](LinkDevice device) {
        return loopback ? tcpip::kIfTypeLoopback : InterfaceTypeFromLinkType(link.linkType, device);
    };
    // The device type is read only for a link that holds a position, so a link without one
    // claims a rank by its link type alone.
    const LinkRank claim = ranks_.Of(typeOf(LinkDevice::Plain), live);
    const auto [position, fresh] = positions_.Assign(link.name, loopback, claim, linkDump_, hint);
    if (position < 0)
        return -1;
    if (fresh)
        history_.Forget(position);
    down_.set(static_cast<std::size_t>(position), !up);
    const auto outcome = history_.Observe(
        position, {link.kernelIndex, link.flags, link.operState, link.inOctets, link.outOctets}, linkDump_);
    SysfsFacts& facts = sysfsFacts_[static_cast<std::size_t>(position)];
    if (outcome.linkChanged)
        facts = {ReadLinkSpeed(kSysClassNet, link.name), ReadLinkDevice(kSysClassNet, link.name)};
    const std::int16_t type = typeOf(facts.device);
    positions_.SetRank(position, ranks_.Of(type, live));
    // A dial-up link's speed is unknown: a PPP or SLIP link reports none, and a tun device
    // carrying PPP only the tun driver's nominal one. The record's field holds 4.29 Gb/s at most.
    const std::uint32_t speed =
        type == tcpip::kIfTypeDialup
            ? 0
            : static_cast<std::uint32_t>(std::min<std::uint64_t>(facts.speed, std::numeric_limits<std::uint32_t>::max()));
    WriteStatsRecord(table, position,
                     {type, link.alias.empty() ? link.name : link.alias, link.mtu, speed, outcome.counterEpoch,
                      link.inOctets, link.outOctets, link.name});
    return position;
}

int StatsSocket::LinksFromDump(char* table)
{
    // A link that takes over the position of one met earlier in the dump is counted in its place.
    std::bitset<tcpip::kPositions> written;
    // The links come before their addresses, so a link is ranked as if it had one.
    const auto onLink = Answers<LinkMessage>(RTM_NEWLINK, ParseLink, [&](const LinkMessage& link) {
        if (const int position = RecordLink(table, link, true); position >= 0)
            written.set(static_cast<std::size_t>(position));
    });
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        ++linkDump_;
        written.reset();
        const DumpOutcome outcome = channel_.Dump(RTM_GETLINK, ifinfomsg{}, onLink, kIgnoreNotices);
        WriteTableCount(table + tcpip::kStatsCountOffset, static_cast<int>(written.count()));
        if (outcome != DumpOutcome::Interrupted)
            return outcome == DumpOutcome::Intact ? 0 : -1;
    }
    return -1;
}

int StatsSocket::LinksFromCounters(char* table)
{
    const auto onCounters =
        Answers<StatsMessage>(RTM_NEWSTATS, ParseStats, [&](const StatsMessage& stats) { counters_.push_back(stats); });
    for (int attempt = 1;; ++attempt) {
        // Links that keep coming and going can interrupt every attempt. The last one is answered
        // from what it gave rather than failing the cycle: each counter it holds is right for
        // its link, and a cache still marked stale is rebuilt by the next request.
        const bool last = attempt == kDumpAttempts;
        if (stale_ && RebuildCache() == DumpOutcome::Failed)
            return -1;
        if (stale_ && !last)
            continue;
        counters_.clear();
        channel_.MakeRoomFor(cache_.LinkCount() * kCounterBytesPerLink);
        // Notifications queued before the request come first in the answer's receive, so they
        // are applied without a receive of their own.
        const DumpOutcome outcome = channel_.Dump(RTM_GETSTATS, CountersRequest(), onCounters, Notices());
        if (outcome == DumpOutcome::Failed)
            return -1;
        // The kernel may count a link before its announcement reaches the socket, or after the
        // announcement of its deletion: the waiting announcements are read, and a link they do
        // not tell of is left out of this one answer. A lost announcement shows as an overrun.
        std::size_t cursor = 0;
        if (std::ranges::any_of(counters_, [&](const StatsMessage& s) { return !cache_.FindLink(s.kernelIndex, cursor); }) &&
            !channel_.Drain(Notices()))
            return -1;
        stale_ |= channel_.TakeOverrun();
        if ((outcome == DumpOutcome::Interrupted || stale_) && !last)
            continue;
        WriteLinks(table);
        noticesRead_ = channel_.TakeEmptied();
        return 0;
    }
}

void StatsSocket::WriteLinks(char* table)
{
    ++linkDump_;
    std::swap(walk_, previousWalk_);
    walk_.clear();
    // The kernel answers in the same order from one cycle to the next, so the previous walk,
    // followed along, tells where each link stood; a link gone or come since puts it a step
    // out, which the one after the expected link catches up on.
    std::size_t expected = 0;
    const auto hintFor = [&](int kernelIndex) {
        for (std::size_t at = expected; at < std::min(expected + 2, previousWalk_.size()); ++at)
            if (previousWalk_[at].kernelIndex == kernelIndex) {
                expected = at + 1;
                return previousWalk_[at].position;
            }
        return -1;
    };
    std::bitset<tcpip::kPositions> written;
    std::size_t cursor = 0;
    for (const StatsMessage& stats : counters_) {
        const LinkCache::Link* known = cache_.FindLink(stats.kernelIndex, cursor);
        if (!known)
            continue;
        LinkMessage link = known->View();
        link.inOctets = stats.inOctets;
        link.outOctets = stats.outOctets;
        // Looked up only when an address can change the link's rank.
        const bool addressed = ranks_.WeighsAddresses() && !cache_.AddressesOf(stats.kernelIndex).empty();
        const int position = RecordLink(table, link, addressed, hintFor(stats.kernelIndex));
        if (position < 0)
            continue;
        // An interrupted answer may name a link twice: its record is written again, and the
        // link listed once. A link that took over the position of one met earlier in this walk
        // is listed at its own place instead.
        if (written.test(static_cast<std::size_t>(position))) {
            const auto earlier = std::ranges::find(walk_, position, &Walked::position);
            if (earlier->kernelIndex == stats.kernelIndex)
                continue;
            walk_.erase(earlier);
        }
        written.set(static_cast<std::size_t>(position));
        walk_.push_back({stats.kernelIndex, position});
    }
    WriteTableCount(table + tcpip::kStatsCountOffset, static_cast<int>(walk_.size()));
}

int StatsSocket::AddressesFromDump(char* table, int room)
{
    AddressTableWriter entries(table, room);
    const auto onAddress = Answers<AddressMessage>(RTM_NEWADDR, ParseAddress, [&](const AddressMessage& address) {
        // Addresses of links beyond the table's positions have no record to point to.
        const int position = history_.PositionOf(address.kernelIndex, linkDump_);
        if (address.family == AF_INET && position >= 0 && !down_.test(static_cast<std::size_t>(position)))
            entries.Add({address.address, position, address.prefixLength, address.broadcast},
                        positions_.Rank(position));
    });
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        entries = AddressTableWriter(table, room);
        const DumpOutcome outcome = channel_.Dump(RTM_GETADDR, Ipv4AddressRequest(), onAddress, kIgnoreNotices);
        WriteTableCount(table + tcpip::kAddressCountOffset, entries.Count());
        if (outcome != DumpOutcome::Interrupted)
            return outcome == DumpOutcome::Intact ? 0 : -1;
    }
    return -1;
}

int StatsSocket::AddressesFromCache(char* table, int room)
{
    // As with the counters, churn that interrupts every rebuild does not fail the request: the
    // addresses come from the cache as the last rebuild and the notifications left it, and the
    // next request rebuilds again.
    // A notification that comes after the counter request's last receive is read by the next
    // one, a cycle later, as it would be had it come just after this request.
    const bool noticesRead = std::exchange(noticesRead_, false);
    for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
        if (stale_ ? RebuildCache() == DumpOutcome::Failed : !(noticesRead && attempt == 0) && !channel_.Drain(Notices()))
            return -1;
        stale_ |= channel_.TakeOverrun();
        if (!stale_)
            break;
    }
    // The address dump lists links in the order the link cycle met them, so the table follows
    // that order; only links that cycle gave a position have a record to point to.
    AddressTableWriter entries(table, room);
    for (const Walked& link : walk_) {
        if (down_.test(static_cast<std::size_t>(link.position)))
            continue;
        const LinkRank rank = positions_.Rank(link.position);
        for (const LinkCache::Address& address : cache_.AddressesOf(link.kernelIndex))
            entries.Add({address.address, link.position, address.prefixLength, address.broadcast}, rank);
    }
    WriteTableCount(table + tcpip::kAddressCountOffset, entries.Count());
    return 0;
}

DumpOutcome StatsSocket::RebuildCache()
{
    // What is waiting describes the cache about to be dropped; reading it first leaves the
    // whole receive buffer to the dumps.
    if (!channel_.Drain(kIgnoreNotices))
        return DumpOutcome::Failed;
    (void)channel_.TakeOverrun();
    ++rebuilds_;
    cache_.Clear();
    stale_ = false;
    const auto onLink = Answers<LinkMessage>(RTM_NEWLINK, ParseLink, [&](const LinkMessage& link) { cache_.PutLink(link); });
    const auto onAddress = Answers<AddressMessage>(RTM_NEWADDR, ParseAddress, [&](const AddressMessage& address) {
        if (address.family == AF_INET)
            cache_.PutDumpedAddress(address);
    });
    DumpOutcome outcome = channel_.Dump(RTM_GETLINK, ifinfomsg{}, onLink, Notices());
    if (outcome == DumpOutcome::Intact)
        outcome = channel_.Dump(RTM_GETADDR, Ipv4AddressRequest(), onAddress, Notices());
    if (outcome == DumpOutcome::Intact && (channel_.TakeOverrun() || stale_))
        outcome = DumpOutcome::Interrupted;
    stale_ = outcome != DumpOutcome::Intact;
    return outcome;
}

void StatsSocket::OnNotice(std::uint16_t type, std::span<const std::byte> message)
{
    switch (type) {
    case RTM_NEWLINK:
    case RTM_DELLINK: {
        LinkMessage link;
        if (!ParseLink(message, link)) {
            stale_ = true;
            return;
        }
        // Bridges announce their ports in the same group, as links of another family.
        if (link.family != AF_UNSPEC)
            return;
        if (type == RTM_NEWLINK)
            cache_.PutLink(link);
        else
            cache_.DropLink(link.kernelIndex);
        return;
    }
    case RTM_NEWADDR:
    case RTM_DELADDR: {
        AddressMessage address;
        if (!ParseAddress(message, address)) {
            stale_ = true;
            return;
        }
        if (address.family != AF_INET)
            return;
        if (type == RTM_DELADDR)
            cache_.DropAddress(address);
        else if (!cache_.PutNotifiedAddress(address))
            stale_ = true;
        return;
    }
    default: return;
    }
}

} // namespace platform
