// The statistics socket the monitor opens keeps its links and addresses from the kernel's
// notifications. Here it goes through a scripted life of links and addresses in a namespace of
// the test's own, beside a socket that dumps links and addresses at every request, and after
// each step both must hand out the same bytes: records, positions, counter generations,
// address entries and their order.
#include "netns_support.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"
#include "platform/testing/stats_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLinkTypeNone = 65534;  // ARPHRD_NONE, a fresh tun device's type
constexpr int kLinkTypePpp = 512;     // ARPHRD_PPP
// Given back to the monitor's socket after the burst step has shrunk its buffer to 1.
constexpr int kDefaultReceiveBuffer = 212992;

struct Tables {
    std::array<char, tcpip::kStatsTableSize> stats{};
    std::array<char, tcpip::kAddressBufferSize> addresses{};
};

// Whether some record of the table has this description and type.
bool HasRecord(const Tables& t, const std::string& description, std::int16_t type)
{
    // A link's position is not known in advance, so the search goes through the whole table.
    for (int p = 0; p < tcpip::kPositions; ++p) {
        const char* r = tcpip::StatsRecord(t.stats.data(), p);
        if (std::string(r + tcpip::statsfield::kDescription) == description &&
            LoadLe<std::int16_t>(r + tcpip::statsfield::kInterfaceType) == type)
            return true;
    }
    return false;
}

std::string Describe(const Tables& t)
{
    std::string text;
    for (int p = 0; p < tcpip::kPositions; ++p) {
        const char* r = tcpip::StatsRecord(t.stats.data(), p);
        // A record with an empty description is left out of the text.
        if (r[tcpip::statsfield::kDescription] != '\0')
            text += std::to_string(p) + ":" + std::string(r + tcpip::statsfield::kDescription) + "/" +
                    std::to_string(LoadLe<std::int16_t>(r + tcpip::statsfield::kInterfaceType)) + "/epoch " +
                    std::to_string(LoadLe<std::uint32_t>(r + tcpip::statsfield::kCounterEpoch)) + " ";
    }
    const int count = LoadLe<std::int16_t>(t.addresses.data());
    text += "| " + std::to_string(count) + " addresses:";
    for (int i = 0; i < count; ++i) {
        const char* e = tcpip::AddressEntry(t.addresses.data(), i);
        // Without the cast, an octet above 127 would print as a negative number where char is
        // signed.
        text += " " + std::to_string(static_cast<unsigned char>(e[0])) + "." +
                std::to_string(static_cast<unsigned char>(e[1])) + "." +
                std::to_string(static_cast<unsigned char>(e[2])) + "." +
                std::to_string(static_cast<unsigned char>(e[3])) + "@" +
                std::to_string(LoadLe<std::int16_t>(e + tcpip::addressfield::kInterfaceIndex));
    }
    return text;
}

class TcpipEvents : public testing::Test {
protected:
    const std::string ns_ = "twe" + std::to_string(::getpid());
    bool created_ = false;
    int events_ = -1;     // the monitor's kind of socket
    int reference_ = -1;  // dumps at every request
    // Both tables live through the whole test, because a query leaves the record of a vanished
    // link with its old bytes. They stay comparable only if both sockets are queried equally
    // often, at the same steps.
    Tables fromEvents_;
    Tables fromDumps_;
    int tun_ = -1;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "creating network namespaces needs root";
        if (!RunIp({"netns", "add", ns_}))
            GTEST_SKIP() << "network namespaces are not available";
        created_ = true;
        // The sockets have to be opened inside the namespace: a socket stays with the network
        // namespace it was created in, so the later queries can be made from outside.
        NetnsScope inside(ns_);
        ASSERT_TRUE(inside.entered);
        ASSERT_TRUE(DisableIpv6());
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", "lo", "up"}));
        events_ = tcpip::socket(tcpip::AF_INET, tcpip::SOCK_STREAM, 0);
        reference_ = platform::OpenStatsSocket(platform::StatsSource::DumpsEachRequest);
        ASSERT_GE(events_, 0);
        ASSERT_GE(reference_, 0);
    }

    void TearDown() override
    {
        for (const int sock : {events_, reference_})
            if (sock >= 0) {
                // A failed close is only noted, so the namespace is still deleted below.
                EXPECT_EQ(tcpip::soclose(sock), 0);
            }
        CloseFd(tun_);
        if (created_)
            RunIp({"netns", "del", ns_});
    }

    // Asks for the records first, then for the addresses, which refer to their links by record
    // position. A failed assertion leaves only this helper, and the caller goes on to compare what
    // the tables hold.
    void Query(int sock, Tables& t)
    {
        ASSERT_EQ(tcpip::os2_ioctl(sock, tcpip::SIOSTATIF, t.stats.data(), static_cast<int>(t.stats.size())), 0);
        ASSERT_EQ(tcpip::os2_ioctl(sock, tcpip::SIOSTATAT, t.addresses.data(), tcpip::kAddressRequestLength), 0);
    }

    // Both sockets answer as the monitor asks, each into its own long-lived tables, until they
    // agree or for two seconds. A link's carrier and operational state follow a change through
    // the kernel's link watch, up to a second later, with a notification of their own, so a dump
    // and the notifications read just before it may for a moment tell two moments apart.
    void ExpectSameAnswers()
    {
        for (int tries = 0; tries < 40; ++tries) {
            Query(reference_, fromDumps_);
            Query(events_, fromEvents_);
            if (fromEvents_.stats == fromDumps_.stats && fromEvents_.addresses == fromDumps_.addresses)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(Describe(fromEvents_), Describe(fromDumps_));
        EXPECT_EQ(fromEvents_.stats, fromDumps_.stats) << "the records differ";
        EXPECT_EQ(fromEvents_.addresses, fromDumps_.addresses) << "the address tables differ";
    }

    bool RunBatch(const std::vector<std::string>& lines)
    {
        const std::string path = "/tmp/" + ns_ + ".ip";
        {
            // The inner block closes the file, and so writes out its buffer, before ip reads it.
            std::ofstream out(path);
            for (const auto& l : lines)
                out << l << "\n";
        }
        const bool ok = RunIp({"-n", ns_, "-batch", path});
        std::remove(path.c_str());
        return ok;
    }
};

enum class Rebuild { No, Yes };

// One change to the namespace and what must hold after it. Steps build on the links and addresses
// that earlier ones left, so their order matters.
struct Step {
    const char* what;
    std::function<bool()> act;  // true when the change was made
    Rebuild rebuild;            // whether the notifications could not be followed
    const char* description;    // a record that must be in the table afterwards
    std::int16_t type;
};

// Writes value to a file of /proc/sys from inside the namespace.
bool SetSysctl(const std::string& ns, const std::string& path, const char* value)
{
    // The entries under /proc/sys/net show the namespace of the thread that opens them, so the
    // file is opened while inside.
    NetnsScope inside(ns);
    std::ofstream out(path);
    out << value;
    // The text may sit in the stream's buffer until now; without the flush, a value the kernel
    // refuses would go unnoticed by good().
    out.flush();
    return inside.entered && out.good();
}

TEST_F(TcpipEvents, NotifiedCacheAnswersAsFreshDumpsAfterEveryChange)
{
    ExpectSameAnswers();
    ASSERT_EQ(platform::StatsCacheRebuilds(events_), 1) << "one full dump fills the cache";
    EXPECT_TRUE(HasRecord(fromEvents_, "lo", tcpip::kIfTypeLoopback));

    // Wraps the commands in an action that keeps its own copy of them. Nothing runs until the loop
    // below calls it.
    const auto ip = [this](std::vector<std::string> commands) { return [this, commands] { return RunBatch(commands); }; };
    // Forty addresses and ten down and up pairs make 60 commands. The test asks nothing of the
    // socket while they run, so their notifications pile up.
    std::vector<std::string> burst;
    for (int i = 1; i <= 40; ++i)
        burst.push_back("addr add 10.90.0." + std::to_string(i) + "/32 dev twe0d");
    for (int i = 0; i < 10; ++i)
        burst.insert(burst.end(), {"link set twe0d down", "link set twe0d up"});

    const Step steps[] = {
        {"veth pair added with an address",
         ip({"link add twe0a type veth peer name twe0b", "addr add 10.81.0.1/24 dev twe0a"}), Rebuild::No, "twe0a", 6},
        {"links set up", ip({"link set twe0a up", "link set twe0b up"}), Rebuild::No, "twe0b", 6},
        {"alias given to a link that is up", ip({"link set twe0a alias Office"}), Rebuild::No, "Office", 6},
        {"renamed", ip({"link set twe0b down", "link set twe0b name twe0c", "addr add 10.85.0.1/24 dev twe0c"}),
         Rebuild::No, "twe0c", 6},
        {"set down", ip({"link set twe0a down"}), Rebuild::No, "Office", 6},
        {"set up again", ip({"link set twe0a up", "link set twe0c up"}), Rebuild::No, "Office", 6},
        {"MTU changed", ip({"link set twe0c mtu 1400"}), Rebuild::No, "twe0c", 6},
        {"addresses added in the kernel's order of scopes and subnets",
         ip({"addr add 10.81.0.2/24 dev twe0a", "addr add 10.82.0.1/16 dev twe0a",
             "addr add 10.83.0.1/24 dev twe0a scope host", "addr add 10.86.0.1/24 dev twe0a scope link",
             "addr add 10.82.0.7/16 dev twe0a", "addr add 10.87.0.1/24 dev twe0a"}),
         Rebuild::No, "Office", 6},
        {"address lifetime changed", ip({"addr change 10.82.0.1/16 dev twe0a valid_lft 3000 preferred_lft 2000"}),
         Rebuild::No, "Office", 6},
        {"address moved", ip({"addr del 10.86.0.1/24 dev twe0a", "addr add 10.86.0.9/24 dev twe0a scope link"}),
         Rebuild::No, "Office", 6},
        {"primary removed with its secondary", ip({"addr del 10.81.0.1/24 dev twe0a"}), Rebuild::No, "Office", 6},
        {"deleted with its peer", ip({"link del twe0a"}), Rebuild::No, "lo", tcpip::kIfTypeLoopback},
        {"re-created under its name with a new index",
         ip({"link add twe0a type veth peer name twe0d", "addr add 10.81.0.1/24 dev twe0a", "link set twe0a up",
             "link set twe0d up", "addr add 10.88.0.1/24 dev twe0d", "addr add 10.88.0.2/24 dev twe0d",
             "addr add 10.88.0.3/24 dev twe0d"}),
         Rebuild::No, "twe0a", 6},
        // Only a dump tells where the kernel puts a promoted address.
        {"secondary promoted in place of a removed primary",
         [&] {
             return SetSysctl(ns_, "/proc/sys/net/ipv4/conf/twe0d/promote_secondaries", "1") &&
                    RunBatch({"addr del 10.88.0.1/24 dev twe0d"});
         },
         Rebuild::Yes, "twe0d", 6},
        {"tun device added",
         [&] {
             {
                 NetnsScope inside(ns_);
                 // The descriptor stays in the fixture because the device disappears when it is
                 // closed, and the next step changes the type of this same device.
                 tun_ = OpenTun("twt0", kLinkTypeNone);
             }
             return tun_ >= 0 && RunBatch({"addr add 10.89.0.1/24 dev twt0"});
         },
         Rebuild::No, "twt0", tcpip::kIfTypeTunnel},
        {"tun device switched to PPP", [&] { return SetTunLinkType(tun_, kLinkTypePpp); }, Rebuild::No, "twt0",
         tcpip::kIfTypeDialup},
        {"burst of changes overruns a small receive buffer",
         [&] { return platform::SetStatsReceiveBuffer(events_, 1) && RunBatch(burst); }, Rebuild::Yes, "twe0d", 6},
        {"link added once the buffer is back",
         [&] {
             // The buffer is restored before the link is added, so these notifications fit and no
             // further rebuild is expected.
             return platform::SetStatsReceiveBuffer(events_, kDefaultReceiveBuffer) &&
                    RunBatch({"link add twe1a type veth peer name twe1b", "addr add 10.91.0.1/24 dev twe1b"});
         },
         Rebuild::No, "twe1b", 6},
        {"nothing changed", [] { return true; }, Rebuild::No, "twe1b", 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the change, so that only rebuilds caused by this step are counted.
        const long rebuilds = platform::StatsCacheRebuilds(events_);
        // A change that was not made ends the test, since later steps rely on it.
        ASSERT_TRUE(step.act());
        ExpectSameAnswers();
        EXPECT_TRUE(HasRecord(fromEvents_, step.description, step.type)) << Describe(fromEvents_);
        // Any rise counts as a rebuild, as one overrun may lead to more than one full dump.
        EXPECT_EQ(platform::StatsCacheRebuilds(events_) > rebuilds, step.rebuild == Rebuild::Yes)
            << "the cache was rebuilt " << platform::StatsCacheRebuilds(events_) - rebuilds << " times";
    }
}

// The address request of a cycle reads no notification when the counter request's receive
// left none waiting; one that comes between the two requests is the next cycle's to read.
TEST_F(TcpipEvents, AnAddressAddedBetweenTheRequestsOfACycleIsListedByTheNext)
{
    ASSERT_TRUE(RunBatch({"link add twe5a type veth peer name twe5b", "link set twe5a up", "link set twe5b up"}));
    ExpectSameAnswers();
    ASSERT_EQ(tcpip::os2_ioctl(events_, tcpip::SIOSTATIF, fromEvents_.stats.data(), static_cast<int>(fromEvents_.stats.size())), 0);
    ASSERT_TRUE(RunBatch({"addr add 10.95.0.1/24 dev twe5a"}));
    ASSERT_EQ(tcpip::os2_ioctl(events_, tcpip::SIOSTATAT, fromEvents_.addresses.data(), tcpip::kAddressRequestLength), 0);
    ExpectSameAnswers();
    EXPECT_NE(Describe(fromEvents_).find("10.95.0.1@"), std::string::npos) << Describe(fromEvents_);
    EXPECT_EQ(platform::StatsCacheRebuilds(events_), 1) << "the notification was followed, not dumped";
}

} // namespace
