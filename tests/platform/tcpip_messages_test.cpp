/*
 * Checks the reading of rtnetlink answers in two stages, on batches put together byte by byte with
 * NetlinkBuilder, so no socket is needed. ScanBatch walks a batch, hands answers to one callback
 * and notifications to another, and reports whether the dump ended and whether it failed.
 * ParseLink, ParseAddress and ParseStats each turn a single message into a plain struct, or return
 * false when something essential is absent or cut short. The small helpers build zeroed kernel
 * structs, so a test sets just the fields it is about.
 */
#include "netlink_builder.h"
#include "platform/net/rtnl_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <sys/socket.h>

namespace {

// The sequence number Scan passes as its own request's. Answers must carry it to be delivered;
// kSeq - 1 stands for an earlier request.
constexpr std::uint32_t kSeq = 41;

// The flags value is fixed here and checked again after ParseLink, so change both together.
ifinfomsg Link(int index, std::uint16_t type = ARPHRD_ETHER)
{
    ifinfomsg info{};
    info.ifi_index = index;
    info.ifi_type = type;
    info.ifi_flags = 0x1043;
    return info;
}

// Counts and order are filled by the callbacks while the scan runs; the scan's own verdict is
// stored once it returns.
struct ScanResult {
    platform::BatchScan scan;
    int delivered = 0;
    std::vector<int> order;  // kernel indexes of the links met, answers positive, notices negative
};

// Copies the struct out because a byte span promises no alignment for it. The message must hold a
// whole ifinfomsg after its header, as those built with Link do.
int IndexOf(std::span<const std::byte> message)
{
    ifinfomsg info;
    std::memcpy(&info, message.data() + NLMSG_HDRLEN, sizeof info);
    return info.ifi_index;
}

// Scans as a socket of port 0 would.
ScanResult Scan(std::span<const std::byte> batch, bool accept = true)
{
    // Notices are stored negated, so one list shows both the kind and the order of what was met.
    // This needs link indexes above zero.
    ScanResult result;
    result.scan = platform::ScanBatch(
        batch, 0, kSeq,
        [&](std::uint16_t type, std::span<const std::byte> message) {
            EXPECT_EQ(type, RTM_NEWLINK);
            ++result.delivered;
            result.order.push_back(IndexOf(message));
            return accept;
        },
        [&](std::uint16_t, std::span<const std::byte> message) { result.order.push_back(-IndexOf(message)); });
    return result;
}

TEST(TcpipBatchScan, CompleteDumpDeliversEveryMessage)
{
    NetlinkBuilder b;
    b.Message(RTM_NEWLINK, kSeq, Link(1)).Message(RTM_NEWLINK, kSeq, Link(2)).Done(kSeq);
    const auto r = Scan(b.bytes);
    EXPECT_TRUE(r.scan.done);
    EXPECT_FALSE(r.scan.failed);
    EXPECT_EQ(r.delivered, 2);
}

TEST(TcpipBatchScan, IncompleteOrRefusedDumpsFail)
{
    // Every case must fail; done and delivered tell how far the scan got. An error answer ends the
    // request, so done is true with nothing delivered, while a cut batch never reaches its end.
    struct Case {
        const char* what;
        NetlinkBuilder batch;
        bool done;
        int delivered;
    };
    std::vector<Case> cases;
    {
        NetlinkBuilder b;
        // The kernel sets NLM_F_DUMP_INTR when its tables changed during a dump, so the result may
        // be inconsistent. The link is still delivered and the end still seen, but the dump as a
        // whole must not be used.
        b.Message(RTM_NEWLINK, kSeq, Link(1), NLM_F_MULTI | NLM_F_DUMP_INTR).Done(kSeq);
        cases.push_back({"dump interrupted by a change", b, true, 1});
    }
    {
        NetlinkBuilder b;
        b.Message(NLMSG_ERROR, kSeq, nlmsgerr{-16, {}});
        cases.push_back({"error answer", b, true, 0});
    }
    {
        NetlinkBuilder b;
        b.Message(RTM_NEWLINK, kSeq, Link(1)).Message(RTM_NEWLINK, kSeq, Link(2));
        // Takes the last four bytes off the second message: the first is delivered, and the second
        // no longer has the length its header states.
        b.bytes.resize(b.bytes.size() - 4);
        cases.push_back({"datagram cut inside a message", b, false, 1});
    }
    {
        NetlinkBuilder b;
        b.Message(RTM_NEWLINK, kSeq, Link(1));
        // Three bytes are fewer than a netlink header takes, so they cannot be read as a message
        // and must not be ignored either.
        b.bytes.resize(b.bytes.size() + 3);
        cases.push_back({"trailing bytes too short for a header", b, false, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Scan(c.batch.bytes);
        EXPECT_TRUE(r.scan.failed);
        EXPECT_EQ(r.scan.done, c.done);
        EXPECT_EQ(r.delivered, c.delivered);
    }
}

TEST(TcpipBatchScan, AnswersToOtherRequestsAreSkipped)
{
    NetlinkBuilder b;
    // Both the link and the end marker of request 40 are passed over without failing the scan. If
    // that marker counted, the scan would report the end before request 41 was complete.
    b.Message(RTM_NEWLINK, kSeq - 1, Link(1)).Done(kSeq - 1).Message(RTM_NEWLINK, kSeq, Link(2));
    const auto r = Scan(b.bytes);
    EXPECT_FALSE(r.scan.done) << "the earlier request's end is not ours";
    EXPECT_FALSE(r.scan.failed);
    EXPECT_EQ(r.delivered, 1);
}

TEST(TcpipBatchScan, NotificationsAmongTheAnswerGoOnInTheirOrder)
{
    // A notification caused by another program carries that program's port and its own
    // sequence number, which may equal ours.
    NetlinkBuilder b;
    // From sets the sender's port for the messages after it, hence the return to 0 before each
    // answer. Link 7 carries our own sequence number, so only the port shows that it is a
    // notification.
    b.Message(RTM_NEWLINK, kSeq, Link(1))
        .From(4242).Message(RTM_NEWLINK, kSeq, Link(7), 0)
        .From(0).Message(RTM_NEWLINK, kSeq, Link(2))
        .From(4242).Message(RTM_DELLINK, 9, Link(8), 0)
        .From(0).Done(kSeq);
    const auto r = Scan(b.bytes);
    EXPECT_TRUE(r.scan.done);
    EXPECT_FALSE(r.scan.failed);
    EXPECT_EQ(r.delivered, 2);
    EXPECT_EQ(r.order, (std::vector<int>{1, -7, 2, -8}));
}

TEST(TcpipBatchScan, RejectedMessageFailsButDrainsToTheEnd)
{
    NetlinkBuilder b;
    b.Message(RTM_NEWLINK, kSeq, Link(1)).Message(RTM_NEWLINK, kSeq, Link(2)).Done(kSeq);
    // The callback refuses link 1, yet link 2 is still delivered and the end still reached, so no
    // part of this answer is left over to be mixed up with the next.
    const auto r = Scan(b.bytes, false);
    EXPECT_TRUE(r.scan.failed);
    EXPECT_TRUE(r.scan.done);
    EXPECT_EQ(r.delivered, 2);
}

// The packet count is set too, so a parser that took it for the inbound byte count would return 7
// and be noticed.
rtnl_link_stats64 Stats64(std::uint64_t in, std::uint64_t out)
{
    rtnl_link_stats64 s{};
    s.rx_bytes = in;
    s.tx_bytes = out;
    s.rx_packets = 7;
    return s;
}

rtnl_link_stats Stats32(std::uint32_t in, std::uint32_t out)
{
    rtnl_link_stats s{};
    s.rx_bytes = in;
    s.tx_bytes = out;
    return s;
}

TEST(TcpipParseLink, ReadsTheFieldsTheTableNeeds)
{
    NetlinkBuilder b;
    // The 32-bit block comes first and holds 1 and 2, so its values would show if they were kept.
    // The 64-bit inbound count needs more than 32 bits: cut down, it would read 0x23456789.
    b.Message(RTM_NEWLINK, kSeq, Link(12, ARPHRD_PPP))
        .Text(IFLA_IFNAME, "ppp0")
        .Value(IFLA_MTU, std::uint32_t{1492})
        .Value(IFLA_OPERSTATE, std::uint8_t{6})
        .Value(IFLA_STATS, Stats32(1, 2))
        .Text(IFLA_IFALIAS, "Provider")
        .Value(IFLA_STATS64, Stats64(0x1'2345'6789ULL, 99));
    platform::LinkMessage link;
    ASSERT_TRUE(platform::ParseLink(b.LastMessage(), link));
    EXPECT_EQ(link.kernelIndex, 12);
    EXPECT_EQ(link.linkType, ARPHRD_PPP);
    EXPECT_EQ(link.flags, 0x1043u);
    EXPECT_EQ(link.operState, 6);
    EXPECT_EQ(link.mtu, 1492u);
    EXPECT_EQ(link.name, "ppp0");
    EXPECT_EQ(link.alias, "Provider");
    EXPECT_EQ(link.inOctets, 0x1'2345'6789ULL) << "the 64-bit block wins whatever its order";
    EXPECT_EQ(link.outOctets, 99u);
}

TEST(TcpipParseLink, FallsBackToThe32BitCounters)
{
    NetlinkBuilder b;
    // MTU, alias and 64-bit counters are all left out, and the message must still parse: they are
    // optional, unlike the name.
    b.Message(RTM_NEWLINK, kSeq, Link(3)).Text(IFLA_IFNAME, "eth0").Value(IFLA_STATS, Stats32(10, 20));
    platform::LinkMessage link;
    ASSERT_TRUE(platform::ParseLink(b.LastMessage(), link));
    EXPECT_EQ(link.inOctets, 10u);
    EXPECT_EQ(link.outOctets, 20u);
    EXPECT_TRUE(link.alias.empty());
}

TEST(TcpipParseLink, RejectsMalformedMessages)
{
    NetlinkBuilder unnamed;
    unnamed.Message(RTM_NEWLINK, kSeq, Link(3)).Value(IFLA_MTU, std::uint32_t{1500});
    NetlinkBuilder overrun;
    overrun.Message(RTM_NEWLINK, kSeq, Link(3)).Text(IFLA_IFNAME, "eth0");
    // The name attribute now states more bytes than remain, so reading it would run past the end
    // of the message.
    overrun.bytes.resize(overrun.bytes.size() - 4);
    NetlinkBuilder headerOnly;
    // Four bytes of payload are too few for an ifinfomsg, so the parser must check the size before
    // it reads any field.
    headerOnly.Message(RTM_NEWLINK, kSeq, std::uint32_t{0});
    platform::LinkMessage link;
    EXPECT_FALSE(platform::ParseLink(unnamed.LastMessage(), link));
    EXPECT_FALSE(platform::ParseLink(overrun.LastMessage(), link));
    EXPECT_FALSE(platform::ParseLink(headerOnly.LastMessage(), link));
}

ifaddrmsg Address(int index, std::uint8_t prefix)
{
    ifaddrmsg info{};
    info.ifa_family = AF_INET;
    info.ifa_prefixlen = prefix;
    info.ifa_index = static_cast<std::uint32_t>(index);
    return info;
}

// Bytes are given in the order an address is written, which is also network order. Each number
// must lie between 0 and 255.
std::array<std::byte, 4> Ip(int a, int b, int c, int d)
{
    return {std::byte(a), std::byte(b), std::byte(c), std::byte(d)};
}

TEST(TcpipParseAddress, PrefersTheLocalAddressOfAPointToPointLink)
{
    NetlinkBuilder b;
    b.Message(RTM_NEWADDR, kSeq, Address(4, 32)).Value(IFA_ADDRESS, Ip(10, 0, 0, 2)).Value(IFA_LOCAL, Ip(10, 0, 0, 1));
    platform::AddressMessage address;
    ASSERT_TRUE(platform::ParseAddress(b.LastMessage(), address));
    EXPECT_EQ(address.kernelIndex, 4);
    EXPECT_EQ(address.prefixLength, 32);
    EXPECT_EQ(address.address, Ip(10, 0, 0, 1));
    EXPECT_EQ(address.broadcast, Ip(0, 0, 0, 0));
}

TEST(TcpipParseAddress, BroadcastLinkAddress)
{
    NetlinkBuilder b;
    // Without IFA_LOCAL the parser falls back to IFA_ADDRESS for the link's own address.
    b.Message(RTM_NEWADDR, kSeq, Address(2, 24)).Value(IFA_ADDRESS, Ip(192, 168, 7, 9)).Value(IFA_BROADCAST, Ip(192, 168, 7, 255));
    platform::AddressMessage address;
    ASSERT_TRUE(platform::ParseAddress(b.LastMessage(), address));
    EXPECT_EQ(address.address, Ip(192, 168, 7, 9));
    EXPECT_EQ(address.broadcast, Ip(192, 168, 7, 255));
}

TEST(TcpipParseAddress, ReadsScopeAndSecondaryFlag)
{
    auto info = Address(4, 24);
    info.ifa_scope = RT_SCOPE_HOST;
    // A second flag is set as well, so the secondary bit must be tested by itself rather than by
    // comparing the whole value.
    info.ifa_flags = IFA_F_SECONDARY | IFA_F_PERMANENT;
    NetlinkBuilder b;
    b.Message(RTM_NEWADDR, kSeq, info).Value(IFA_ADDRESS, Ip(10, 0, 0, 9)).Value(IFA_LOCAL, Ip(10, 0, 0, 9));
    platform::AddressMessage address;
    ASSERT_TRUE(platform::ParseAddress(b.LastMessage(), address));
    EXPECT_EQ(address.scope, RT_SCOPE_HOST);
    EXPECT_TRUE(address.secondary);
    // The peer comes from IFA_ADDRESS, so it equals the link's own address when both attributes
    // agree.
    EXPECT_EQ(address.peer, Ip(10, 0, 0, 9));
}

if_stats_msg StatsOf(int index)
{
    if_stats_msg info{};
    info.ifindex = static_cast<std::uint32_t>(index);
    info.filter_mask = IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64);
    return info;
}

TEST(TcpipParseStats, ReadsTheLinksByteCounters)
{
    NetlinkBuilder b;
    // An unrelated attribute stands before the counters, so the parser has to step over it instead
    // of taking the first one. The inbound value would shrink to 1 if it passed through 32 bits.
    b.Message(RTM_NEWSTATS, kSeq, StatsOf(17)).Value(IFLA_STATS_UNSPEC, std::uint32_t{0})
        .Value(IFLA_STATS_LINK_64, Stats64(0x2'0000'0001ULL, 5));
    platform::StatsMessage stats;
    ASSERT_TRUE(platform::ParseStats(b.LastMessage(), stats));
    EXPECT_EQ(stats.kernelIndex, 17);
    EXPECT_EQ(stats.inOctets, 0x2'0000'0001ULL);
    EXPECT_EQ(stats.outOctets, 5u);

    NetlinkBuilder without;
    without.Message(RTM_NEWSTATS, kSeq, StatsOf(17));
    EXPECT_FALSE(platform::ParseStats(without.LastMessage(), stats)) << "no counters, no answer";
    NetlinkBuilder cut;
    // The attribute is well formed but four bytes long, so its length must be checked against the
    // counter block before copying.
    cut.Message(RTM_NEWSTATS, kSeq, StatsOf(17)).Attribute(IFLA_STATS_LINK_64, "\0\0\0\0", 4);
    EXPECT_FALSE(platform::ParseStats(cut.LastMessage(), stats)) << "a block too short to hold them";
}

TEST(TcpipParseAddress, IPv4MessageWithoutAddressIsMalformed)
{
    NetlinkBuilder b;
    // A label alone does not make an address: with neither IFA_ADDRESS nor IFA_LOCAL there is
    // nothing to report.
    b.Message(RTM_NEWADDR, kSeq, Address(2, 24)).Text(IFA_LABEL, "eth0");
    platform::AddressMessage address;
    EXPECT_FALSE(platform::ParseAddress(b.LastMessage(), address));
}

} // namespace
