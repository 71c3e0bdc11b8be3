// The statistics requests against real links in network namespaces this test creates: a veth
// pair, loopback, a tun device, a dial-up (PPP-type) link relayed to a peer namespace, and a
// hundred links that hold every position when another comes up.
#include "netns_support.h"
#include "platform/byte_order.h"
#include "platform/link_details.h"
#include "platform/tcpip.h"
#include "platform/testing/stats_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLinkTypePpp = 512;     // ARPHRD_PPP
constexpr int kLinkTypeNone = 65534;  // ARPHRD_NONE, a tun device's own
const std::string kVeth = "twveth0";
const std::string kTun = "twtun0";
const std::string kDialup = "twppp0";
const std::string kDialupPeer = "twppp1";
constexpr const char* kDialupLocal = "10.78.0.1";
constexpr const char* kDialupRemote = "10.78.0.2";
constexpr std::uint16_t kEchoPort = 5555;

struct Tables {
    std::array<char, tcpip::kStatsTableSize> stats{};
    std::array<char, tcpip::kAddressBufferSize> addresses{};
};

struct RecordView {
    std::int16_t type;
    std::string description;
    std::int16_t mtu;
    std::uint32_t epoch;
    std::uint64_t inOctets;
    std::uint64_t outOctets;
    std::string name;
};

RecordView Record(const Tables& t, int position)
{
    namespace f = tcpip::statsfield;
    const char* r = tcpip::StatsRecord(t.stats.data(), position);
    const RecordView view{LoadLe<std::int16_t>(r + f::kInterfaceType), std::string(r + f::kDescription),
                          LoadLe<std::int16_t>(r + f::kMtu),           LoadLe<std::uint32_t>(r + f::kCounterEpoch),
                          LoadLe<std::uint64_t>(r + f::kInOctetsWhole), LoadLe<std::uint64_t>(r + f::kOutOctetsWhole),
                          std::string(r + f::kName)};
    // The old layout's fields keep the counters' low 32 bits.
    EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kInOctets), static_cast<std::uint32_t>(view.inOctets));
    EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kOutOctets), static_cast<std::uint32_t>(view.outOctets));
    return view;
}

// The position the address table gives for a dotted IPv4 address; -1 when it is not listed.
int PositionOf(const Tables& t, const std::string& dotted)
{
    std::array<char, 4> wanted{};
    std::size_t start = 0;
    for (char& octet : wanted) {
        const std::size_t end = dotted.find('.', start);
        octet = static_cast<char>(std::stoi(dotted.substr(start, end - start)));
        start = end + 1;
    }
    const int count = LoadLe<std::int16_t>(t.addresses.data() + tcpip::kAddressCountOffset);
    for (int i = 0; i < count; ++i) {
        const char* e = tcpip::AddressEntry(t.addresses.data(), i);
        if (std::memcmp(e + tcpip::addressfield::kAddress, wanted.data(), wanted.size()) == 0)
            return LoadLe<std::int16_t>(e + tcpip::addressfield::kInterfaceIndex);
    }
    return -1;
}

class TcpipKernel : public testing::Test {
protected:
    const std::string prefix_ = "twk" + std::to_string(::getpid());
    const std::string ns_ = prefix_ + "t";        // the monitored namespace
    const std::string peer_ = prefix_ + "p";      // the far end of the dial-up link
    const std::string staging_ = prefix_ + "s";   // where dial-up devices get their type
    std::vector<std::string> created_;
    std::unique_ptr<Relay> relay_;
    int sock_ = -1;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "creating network namespaces needs root";
        for (const auto& ns : {ns_, peer_, staging_}) {
            if (!RunIp({"netns", "add", ns}))
                GTEST_SKIP() << "network namespaces are not available";
            created_.push_back(ns);
        }
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", "lo", "up"}));
        NetnsScope inside(ns_);
        ASSERT_TRUE(inside.entered);
        sock_ = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
        ASSERT_GE(sock_, 0);
    }

    void TearDown() override
    {
        if (sock_ >= 0) {
            EXPECT_EQ(tcpip::soclose(sock_), 0);
        }
        relay_.reset();
        for (const auto& ns : created_)
            RunIp({"netns", "del", ns});
    }

    void Query(Tables& t, int addressLength = tcpip::kAddressRequestLength)
    {
        ASSERT_EQ(tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())), 0);
        ASSERT_EQ(tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), addressLength), 0);
    }

    // Brings the dial-up link up: a PPP-type tun device made in the staging namespace (so the
    // monitored namespace never sees it with another type), moved in, and relayed to a peer.
    void Dial()
    {
        int local = -1;
        {
            NetnsScope staging(staging_);
            ASSERT_TRUE(staging.entered);
            local = OpenTun(kDialup, kLinkTypePpp);
        }
        if (local < 0)
            GTEST_SKIP() << "no tun device support";
        int remote = -1;
        {
            NetnsScope peer(peer_);
            remote = OpenTun(kDialupPeer, kLinkTypePpp);
        }
        relay_ = std::make_unique<Relay>(local, remote);
        ASSERT_GE(remote, 0);
        ASSERT_TRUE(RunIp({"-n", staging_, "link", "set", kDialup, "netns", ns_}));
        ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", kDialupLocal, "peer", kDialupRemote, "dev", kDialup}));
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kDialup, "up"}));
        ASSERT_TRUE(RunIp({"-n", peer_, "addr", "add", kDialupRemote, "peer", kDialupLocal, "dev", kDialupPeer}));
        ASSERT_TRUE(RunIp({"-n", peer_, "link", "set", kDialupPeer, "up"}));
    }

    int DialupKernelIndex()
    {
        NetnsScope inside(ns_);
        return KernelIndex(kDialup);
    }

    // Sends datagrams over the dial-up link and waits for each to come back.
    void Exchange(int datagrams, std::size_t size)
    {
        int local = -1;
        int remote = -1;
        {
            NetnsScope inside(ns_);
            local = OpenUdp(kDialupLocal, 0);
        }
        {
            NetnsScope peer(peer_);
            remote = OpenUdp(kDialupRemote, kEchoPort);
        }
        for (int i = 0; i < datagrams && local >= 0 && remote >= 0; ++i) {
            ASSERT_TRUE(SendUdp(local, kDialupRemote, kEchoPort, size));
            ASSERT_EQ(ReceiveUdp(remote, true), size);
            ASSERT_EQ(ReceiveUdp(local, false), size);
        }
        EXPECT_GE(local, 0);
        EXPECT_GE(remote, 0);
        CloseFd(local);
        CloseFd(remote);
    }
};

TEST_F(TcpipKernel, EachKindOfLinkHasItsTypeAtItsPosition)
{
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "add", kVeth, "type", "veth", "peer", "name", "twveth1"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "alias", "Office LAN na\u00efve caf\u00e9 \u00fcmlaut"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.77.0.1/24", "dev", kVeth}));
    ASSERT_TRUE(RunIp({"-n", ns_, "tuntap", "add", "mode", "tun", "name", kTun}));
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kTun, "mtu", "40000"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.79.0.1/24", "dev", kTun}));
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "up"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kTun, "up"}));
    Dial();
    Tables t;
    Query(t);

    struct Expected {
        const char* address;
        std::int16_t type;
        const char* description;
        std::int16_t mtu;
        const char* name;
    };
    const Expected links[] = {
        {"127.0.0.1", 24, "lo", 0, "lo"},  // loopback's MTU of 65536 keeps its low 16 bits
        {"10.77.0.1", 6, "Office LAN na\x8Bve caf\x82 \x81mlaut", 1500, "twveth0"},
        {"10.79.0.1", 131, "twtun0", static_cast<std::int16_t>(40000 - 65536), "twtun0"},
        {kDialupLocal, 28, "twppp0", 1500, "twppp0"},
    };
    std::vector<int> seen;
    for (const Expected& e : links) {
        SCOPED_TRACE(e.address);
        const int position = PositionOf(t, e.address);
        ASSERT_GE(position, 0);
        ASSERT_LT(position, tcpip::kPositions);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), position), 0) << "position shared";
        seen.push_back(position);
        const RecordView r = Record(t, position);
        EXPECT_EQ(r.type, e.type);
        EXPECT_EQ(r.description, e.description);
        EXPECT_EQ(r.mtu, e.mtu);
        EXPECT_EQ(r.name, e.name);
        EXPECT_NE(r.epoch, 0u);
    }
    EXPECT_EQ(PositionOf(t, "127.0.0.1"), tcpip::kLoopbackPosition);
}

// A link's details list every address of both families with its prefix, the primary IPv4
// address first, found by the kernel name the record carries.
TEST_F(TcpipKernel, DetailsOfALinkListEveryAddressPrimaryFirst)
{
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "add", kVeth, "type", "veth", "peer", "name", "twveth1"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "fd00:77::1/64", "dev", kVeth, "nodad"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.77.0.1/24", "dev", kVeth}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.77.0.9/24", "dev", kVeth}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.66.0.1/16", "dev", kVeth}));
    NetnsScope inside(ns_);
    ASSERT_TRUE(inside.entered);
    const tcpip::LinkDetails details = tcpip::DescribeLink(kVeth);
    EXPECT_EQ(details.name, kVeth);
    // As the kernel lists them: the primary addresses of each subnet before the secondary ones.
    EXPECT_EQ(details.addresses,
              (std::vector<std::string>{"10.77.0.1/24", "10.66.0.1/16", "10.77.0.9/24", "fd00:77::1/64"}));
    const tcpip::LinkDetails loopback = tcpip::DescribeLink("lo");
    EXPECT_EQ(loopback.addresses.front(), "127.0.0.1/8");
    EXPECT_TRUE(tcpip::DescribeLink("twgone0").addresses.empty());
}

TEST_F(TcpipKernel, AddressTableEndsWithTheAnnouncedLength)
{
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "add", kVeth, "type", "veth", "peer", "name", "twveth1"}));
    for (int i = 1; i <= 45; ++i)
        ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.80.0." + std::to_string(i) + "/32", "dev", kVeth}));
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "up"}));
    struct Case {
        int length;
        int entries;
    };
    // 46 addresses with loopback's: 512 bytes hold 36 entries, the full buffer 42.
    for (const Case c : {Case{tcpip::kAddressRequestLength, 36}, Case{static_cast<int>(tcpip::kAddressBufferSize), 42}}) {
        SCOPED_TRACE(c.length);
        Tables t;
        t.addresses.fill('\x5A');
        Query(t, c.length);
        EXPECT_EQ(LoadLe<std::int16_t>(t.addresses.data()), c.entries);
        const auto end = static_cast<std::ptrdiff_t>(tcpip::AddressEntry(t.addresses.data(), c.entries) - t.addresses.data());
        EXPECT_TRUE(std::all_of(t.addresses.begin() + end, t.addresses.end(), [](char b) { return b == '\x5A'; }))
            << "bytes past the last entry were written";
    }
}

// A link set down keeps its addresses configured, but they carry nothing: the table leaves them
// out until the link is up again, in the same record.
TEST_F(TcpipKernel, ALinkThatIsDownListsNoAddresses)
{
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "add", kVeth, "type", "veth", "peer", "name", "twveth1"}));
    ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.77.0.1/24", "dev", kVeth}));
    Tables t;
    Query(t);
    EXPECT_EQ(PositionOf(t, "10.77.0.1"), -1) << "never set up";
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "up"}));
    Query(t);
    const int position = PositionOf(t, "10.77.0.1");
    EXPECT_GE(position, 0);
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "down"}));
    Query(t);
    EXPECT_EQ(PositionOf(t, "10.77.0.1"), -1) << "set down";
    ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", kVeth, "up"}));
    Query(t);
    EXPECT_EQ(PositionOf(t, "10.77.0.1"), position) << "up again";
}

TEST_F(TcpipKernel, DialupLinkKeepsItsPositionAcrossReconnects)
{
    Dial();
    const int firstIndex = DialupKernelIndex();
    Exchange(10, 300);
    Tables connected;
    Query(connected);
    const int position = PositionOf(connected, kDialupLocal);
    ASSERT_GE(position, 0);
    const RecordView first = Record(connected, position);
    EXPECT_EQ(first.type, 28);
    // Everything the link sent or received went through the relay, and nothing else did.
    EXPECT_EQ(first.outOctets, relay_->aToB.load());
    EXPECT_EQ(first.inOctets, relay_->bToA.load());
    EXPECT_GE(first.outOctets, 10u * (20 + 8 + 300));

    Exchange(4, 1000);
    Tables busier;
    Query(busier);
    const RecordView later = Record(busier, position);
    EXPECT_EQ(later.outOctets, relay_->aToB.load());
    EXPECT_EQ(later.outOctets - first.outOctets, 4u * (20 + 8 + 1000));
    EXPECT_EQ(later.epoch, first.epoch) << "the counters only grew";

    relay_.reset();  // hang up: both devices go away with their descriptors
    Tables hungUp = busier;
    Query(hungUp);
    EXPECT_EQ(PositionOf(hungUp, kDialupLocal), -1);
    EXPECT_EQ(std::memcmp(tcpip::StatsRecord(hungUp.stats.data(), position),
                          tcpip::StatsRecord(busier.stats.data(), position), tcpip::kStatsRecordSize),
              0)
        << "the vanished link's record keeps its old bytes";

    Dial();
    ASSERT_NE(DialupKernelIndex(), firstIndex) << "the reconnected link needs a new kernel index";
    // More traffic than the first connection carried, so the new counters stand higher than the
    // old ones: only the new link itself can tell the monitor to start again.
    Exchange(10, 1400);
    Tables redialled = hungUp;
    Query(redialled);
    EXPECT_EQ(PositionOf(redialled, kDialupLocal), position);
    const RecordView again = Record(redialled, position);
    EXPECT_EQ(again.type, 28);
    EXPECT_NE(again.epoch, later.epoch) << "new counters must look like a first sighting";
    EXPECT_GT(again.outOctets, later.outOctets);
    EXPECT_EQ(again.outOctets, relay_->aToB.load());
    EXPECT_EQ(again.inOctets, relay_->bToA.load());
}

// Links and addresses that come and go while the tables are read: a dump of 120 links, or of
// 600 addresses, spans several datagrams, and the kernel marks it interrupted when a link is
// added or removed, or an address changes, meanwhile. Every query still answers.
TEST_F(TcpipKernel, QueriesAnswerWhileLinksAndAddressesChurn)
{
    const ChurnBatches batches(prefix_, {"twv", 90, 60, 10, false, 10});
    ASSERT_TRUE(RunIp({"-n", ns_, "-batch", batches.setup}));
    std::atomic<bool> stop{false};
    std::thread churner([&] {
        while (!stop)
            RunIp({"-n", ns_, "-force", "-batch", batches.churn});
    });
    Tables t;
    int queries = 0;
    int failures = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())) != 0;
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), tcpip::kAddressRequestLength) != 0;
        ++queries;
    }
    stop = true;
    churner.join();
    EXPECT_EQ(failures, 0) << "in " << queries << " pairs of queries";
}

// The monitor's pace: links added and deleted a few times a second while the tables are read
// once a second, so each counter answer comes with a second's announcements waiting, and may
// name a link whose announcement has not been read yet. No query may fail for it.
class TcpipSlowChurn : public TcpipKernel, public testing::WithParamInterface<int> {};

TEST_P(TcpipSlowChurn, OncePerSecondQueriesNeverFailWhileLinksComeAndGo)
{
    const int pairs = GetParam();
    const ChurnBatches batches(prefix_, {"tws", 94, pairs, 1, true, 2});
    ASSERT_TRUE(RunIp({"-n", ns_, "-batch", batches.setup}));
    std::atomic<bool> stop{false};
    std::thread churner([&] {
        while (!stop) {
            RunIp({"-n", ns_, "-force", "-batch", batches.churn});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    Tables t;
    int failures = 0;
    constexpr int kCycles = 10;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())) != 0;
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), tcpip::kAddressRequestLength) != 0;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    stop = true;
    churner.join();
    EXPECT_EQ(failures, 0) << "in " << kCycles << " pairs of queries";
    // Every link set up at the start is still counted: none was left out for good.
    Query(t);
    EXPECT_GE(PositionOf(t, "10.94.0.1"), 0);
}

// 20 and 120 links, the veth ends of 10 and 60 pairs, beside the churning ones.
INSTANTIATE_TEST_SUITE_P(Links, TcpipSlowChurn, testing::Values(10, 60));

// Deleting many links takes the kernel a while, link by link, and a counter answer made
// meanwhile may still name a link whose deletion was announced before it. Every query answers,
// none of them doubts what the announcements said (with room for all of them, no full dump is
// needed), and the first one after the deletions lists only the links that are left.
TEST_F(TcpipKernel, QueriesAnswerWhileManyLinksAreDeleted)
{
    constexpr int kPairs = 100;
    const ChurnBatches batches(prefix_, {"twd", 96, kPairs, 1, true, 0});
    ASSERT_TRUE(RunIp({"-n", ns_, "-batch", batches.setup}));
    ASSERT_TRUE(platform::SetStatsReceiveBuffer(sock_, 16 << 20));
    const std::string deletions = "/tmp/" + prefix_ + "-deletions";
    {
        std::ofstream batch(deletions);
        for (int i = 1; i < kPairs; ++i)
            batch << "link del twd" << i << "a\n";
    }
    Tables t;
    Query(t);
    const long rebuilds = platform::StatsCacheRebuilds(sock_);
    std::atomic<bool> deleting{true};
    std::thread deleter([&] {
        RunIp({"-n", ns_, "-batch", deletions});
        deleting = false;
    });
    int queries = 0;
    int failures = 0;
    while (deleting) {
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())) != 0;
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), tcpip::kAddressRequestLength) != 0;
        ++queries;
    }
    deleter.join();
    std::remove(deletions.c_str());
    EXPECT_EQ(failures, 0) << "in " << queries << " pairs of queries";
    EXPECT_EQ(platform::StatsCacheRebuilds(sock_), rebuilds);
    Query(t);
    EXPECT_GE(PositionOf(t, "10.96.0.1"), 0);
    EXPECT_EQ(LoadLe<std::int16_t>(t.addresses.data() + tcpip::kAddressCountOffset), 2) << "lo and twd0a";
}

// A receive buffer too small for a moment's notifications: under churn every attempt of a
// request overruns, and the request still answers from what the attempts gave.
TEST_F(TcpipKernel, QueriesAnswerWhenEveryAttemptOverruns)
{
    const ChurnBatches batches(prefix_, {"two", 97, 20, 1, true, 10});
    ASSERT_TRUE(RunIp({"-n", ns_, "-batch", batches.setup}));
    Tables t;
    Query(t);
    ASSERT_TRUE(platform::SetStatsReceiveBuffer(sock_, 1));
    std::atomic<bool> stop{false};
    std::thread churner([&] {
        while (!stop)
            RunIp({"-n", ns_, "-force", "-batch", batches.churn});
    });
    int failures = 0;
    constexpr int kQueries = 40;
    for (int i = 0; i < kQueries; ++i) {
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())) != 0;
        failures += tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), tcpip::kAddressRequestLength) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop = true;
    churner.join();
    EXPECT_EQ(failures, 0) << "in " << kQueries << " pairs of queries";
    Query(t);
    EXPECT_GE(PositionOf(t, "10.97.19.1"), 0);
}

// 50 veth pairs, a hundred Ethernet links up with an address each, hold every position when
// another link comes up.
struct Crowd {
    const char* name{};
    bool ranked{};   // the types are ranked as the monitor ranks them without options
    int linkType{};  // of the link that comes up
    std::int16_t type{};
    bool listed{};   // the link gets a position and its address is listed
};

const Crowd kCrowds[] = {
    {"DialupWhileTypesAreNotRanked", false, kLinkTypePpp, tcpip::kIfTypeDialup, true},
    {"DialupBesideHiddenLinks", true, kLinkTypePpp, tcpip::kIfTypeDialup, true},
    {"TunnelBesideHiddenLinks", true, kLinkTypeNone, tcpip::kIfTypeTunnel, true},
    // Until the types are ranked, only a dial-up link takes a position from another.
    {"TunnelWhileTypesAreNotRanked", false, kLinkTypeNone, tcpip::kIfTypeTunnel, false},
};

void PrintTo(const Crowd& c, std::ostream* os)
{
    *os << c.name;
}

class TcpipCrowded : public TcpipKernel, public testing::WithParamInterface<Crowd> {};

TEST_P(TcpipCrowded, ALinkComingUpAmongAHundredOthers)
{
    const Crowd& c = GetParam();
    ASSERT_TRUE(AddVethPairs(ns_, "twx", 60, 50));
    if (c.ranked) {
        constexpr std::int16_t kConnections[] = {tcpip::kIfTypeDialup};
        constexpr std::int16_t kHidden[] = {tcpip::kIfTypeLoopback, tcpip::kIfTypeEthernet, tcpip::kIfTypeWifi};
        ASSERT_EQ(tcpip::RankInterfaceTypes(sock_, kConnections, kHidden), 0);
    }
    Tables t;
    // Twice, so every position is held by a link of the latest answer.
    Query(t);
    Query(t);
    ASSERT_EQ(LoadLe<std::int16_t>(t.stats.data() + tcpip::kStatsCountOffset), tcpip::kPositions);
    int fd = -1;
    {
        NetnsScope inside(ns_);
        fd = OpenTun("twxnew", c.linkType);
    }
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.61.0.1/24", "dev", "twxnew"}));
    EXPECT_TRUE(RunIp({"-n", ns_, "link", "set", "twxnew", "up"}));
    Query(t);
    CloseFd(fd);
    const int position = PositionOf(t, "10.61.0.1");
    if (!c.listed) {
        EXPECT_EQ(position, -1);
        return;
    }
    ASSERT_GE(position, 0);
    const RecordView r = Record(t, position);
    EXPECT_EQ(r.name, "twxnew");
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(LoadLe<std::int16_t>(t.stats.data() + tcpip::kStatsCountOffset), tcpip::kPositions)
        << "the link that gave way is left out";
    const int count = LoadLe<std::int16_t>(t.addresses.data() + tcpip::kAddressCountOffset);
    for (int i = 0; i < count; ++i) {
        const char* e = tcpip::AddressEntry(t.addresses.data(), i);
        if (std::memcmp(e + tcpip::addressfield::kAddress, "\x0A\x3D\x00\x01", 4) != 0) {
            EXPECT_NE(LoadLe<std::int16_t>(e + tcpip::addressfield::kInterfaceIndex), position)
                << "an address of the link that gave way";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Links, TcpipCrowded, testing::ValuesIn(kCrowds),
                         [](const testing::TestParamInfo<Crowd>& test) { return std::string(test.param.name); });

TEST_F(TcpipKernel, RequestsThatCannotBeAnsweredFail)
{
    Tables t;
    EXPECT_NE(tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size()) - 1), 0);
    EXPECT_NE(tcpip::os2_ioctl(sock_, tcpip::SIOSTATAT, t.addresses.data(), 1), 0);
    EXPECT_NE(tcpip::os2_ioctl(sock_, 0x6E32, t.stats.data(), static_cast<int>(t.stats.size())), 0);
    EXPECT_NE(tcpip::os2_ioctl(sock_, tcpip::SIOSTATIF, nullptr, static_cast<int>(t.stats.size())), 0);
    EXPECT_NE(tcpip::os2_ioctl(sock_ + 1000, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())), 0);
    EXPECT_EQ(tcpip::socket(tcpip::AF_INET, 2, 0), -1);
    // The socket still answers after the refusals.
    Query(t);
    EXPECT_EQ(PositionOf(t, "127.0.0.1"), tcpip::kLoopbackPosition);
}

} // namespace
