// A real SNMP agent: snmpd in a namespace of the test's own, serving its links to the test's
// namespace over a veth pair, with an SNMPv3 user (authenticated and encrypted) seeing all of
// it and a v2c community whose view hides the ifXTable, so that through it the agent has only
// 32-bit counters. Its interfaces are listed as the user chooses from them; the rows of the
// chosen links count what the kernel counted on them in the agent's namespace, with traffic
// shaped across the link; stopped, the agent is not answering, and started again it answers
// again, and its rows' usage, counted into the store across a restart of the agent on a host
// that stayed up, is what the kernel counted, once. Needs root; skips itself otherwise.
#include "monitor/usage_writes.h"
#include "platform/devices.h"
#include "platform/usage.h"

#include "netns_support.h"
#include "peer_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr const char* kAgentAddress = "192.168.78.1";
constexpr const char* kUser = "watcher";
constexpr const char* kPassphrase = "watcher-passphrase";
constexpr const char* kCommunity = "narrow-community";
constexpr std::array<std::uint8_t, 4> kAgentBytes{192, 168, 78, 1};

class AgentTest : public TempDirTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root for its network namespaces";
        TempDirTest::SetUp();
        const std::string p = "dvs" + std::to_string(::getpid());
        agentNs = p + "s";
        testNs = p + "t";
        agentLink = p + "a";
        testLink = p + "b";
        idleLink = p + "i";
        const std::string script = "set -e\n"
                                   "for n in " + agentNs + " " + testNs + "; do ip netns add $n; ip -n $n link set lo up; done\n"
                                   "ip link add " + agentLink + " netns " + agentNs + " type veth peer name " + testLink + " netns " + testNs + "\n"
                                   "ip -n " + agentNs + " addr add " + kAgentAddress + "/24 dev " + agentLink + "\n"
                                   "ip -n " + testNs + " addr add 192.168.78.2/24 dev " + testLink + "\n"
                                   "ip -n " + agentNs + " link set " + agentLink + " mtu 1400 up\n"
                                   "ip -n " + testNs + " link set " + testLink + " mtu 1400 up\n"
                                   // A link that is there but down.
                                   "ip -n " + agentNs + " link add " + idleLink + " type veth peer name " + p + "j\n"
                                   // Traffic across the link at 16 Mbit/s each way.
                                   "tc -n " + agentNs + " qdisc add dev " + agentLink + " root tbf rate 16mbit burst 32kb latency 400ms\n"
                                   "tc -n " + testNs + " qdisc add dev " + testLink + " root tbf rate 16mbit burst 32kb latency 400ms\n";
        ASSERT_TRUE(Shell(script));
        std::ofstream("snmpd.conf") << "agentAddress udp:" << kAgentAddress << ":161\ndontLogTCPWrappersConnects yes\n"
                                    << "createUser " << kUser << " SHA \"" << kPassphrase << "\" AES\n"
                                    << "rouser " << kUser << " priv\n"
                                    << "view narrow included .1\n"
                                    << "view narrow excluded .1.3.6.1.2.1.31\n"
                                    << "rocommunity " << kCommunity << " 192.168.78.0/24 -V narrow\n";
        StartAgent();
    }

    void TearDown() override
    {
        if (agentNs.empty())
            return;
        devices::StopPolling();
        StopAgent();
        Shell("for n in " + agentNs + " " + testNs + "; do ip netns del $n; done");
        TempDirTest::TearDown();
    }

    // The agent keeps its state (its engine's identity and boots, in a file of its own named
    // snmpd.conf too) in a folder of the test's, and reads no configuration but the test's.
    void StartAgent()
    {
        ASSERT_TRUE(Shell("mkdir -p state/agent && SNMP_PERSISTENT_DIR=$PWD/state/agent ip netns exec " + agentNs +
                          " snmpd -f -C -c $PWD/snmpd.conf -Lf snmpd.log >/dev/null 2>&1 & echo $! >snmpd.pid"));
        ASSERT_TRUE(Eventually([this] { return ListAs(devices::SnmpVersion::V2c).has_value(); })) << Log();
    }

    void StopAgent() { Shell("kill $(cat snmpd.pid) 2>/dev/null; while kill -0 $(cat snmpd.pid) 2>/dev/null; do sleep 0.1; done"); }

    static std::string Log()
    {
        std::ifstream in("snmpd.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static devices::DeviceConfig Agent(devices::SnmpVersion version, std::vector<std::int32_t> links = {})
    {
        devices::DeviceConfig config;
        config.protocol = devices::Protocol::Snmp;
        config.address = kAgentAddress;
        config.version = version;
        config.user = version == devices::SnmpVersion::V3 ? kUser : "";
        config.secret = version == devices::SnmpVersion::V3 ? kPassphrase : kCommunity;
        config.links = std::move(links);
        return config;
    }

    std::optional<std::vector<devices::DeviceInterface>> List(const devices::DeviceConfig& config) const
    {
        const NetnsScope inTest(testNs);
        if (!inTest.entered)
            return std::nullopt;
        return devices::ListInterfaces(config, 2s);
    }
    std::optional<std::vector<devices::DeviceInterface>> ListAs(devices::SnmpVersion version) const
    {
        return List(Agent(version));
    }

    static const devices::DeviceInterface* Named(const std::vector<devices::DeviceInterface>& listed, const std::string& name)
    {
        const auto found = std::ranges::find(listed, name, &devices::DeviceInterface::description);
        return found != listed.end() ? &*found : nullptr;
    }

    // The ifIndex of each link named, from the agent's own list.
    std::vector<std::int32_t> Indexes(devices::SnmpVersion version, std::initializer_list<std::string> names) const
    {
        std::vector<std::int32_t> indexes;
        const auto listed = ListAs(version);
        for (const std::string& name : names)
            if (const devices::DeviceInterface* link = listed ? Named(*listed, name) : nullptr)
                indexes.push_back(link->index);
        return indexes;
    }

    void Poll(const devices::DeviceConfig& config) const
    {
        const NetnsScope inTest(testNs);
        ASSERT_TRUE(inTest.entered);
        devices::StartPolling({config}, 1s);
    }

    static std::array<devices::LinkAnswer, 2> Latest()
    {
        std::array<devices::LinkAnswer, 2> answers{};
        devices::LatestAnswers(answers);
        return answers;
    }

    std::string agentNs, testNs, agentLink, testLink, idleLink;
};

struct VersionCase {
    devices::SnmpVersion version;
    bool wide; // the agent shows it its 64-bit counters
};
constexpr VersionCase kVersions[] = {
    {devices::SnmpVersion::V3, true},
    {devices::SnmpVersion::V2c, false},
};

TEST_F(AgentTest, ListsTheAgentsInterfacesWithTheirFacts)
{
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version == devices::SnmpVersion::V3 ? "SNMPv3" : "v2c");
        const auto listed = ListAs(c.version);
        ASSERT_TRUE(listed.has_value()) << Log();
        const devices::DeviceInterface* veth = Named(*listed, agentLink);
        const devices::DeviceInterface* loopback = Named(*listed, "lo");
        const devices::DeviceInterface* idle = Named(*listed, idleLink);
        ASSERT_NE(veth, nullptr);
        ASSERT_NE(loopback, nullptr);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(veth->type, 6); // ethernetCsmacd
        EXPECT_EQ(veth->mtu, 1400u);
        EXPECT_EQ(veth->state, devices::LinkState::Up);
        EXPECT_EQ(veth->address, kAgentBytes);
        // The agent keeps ifAlias itself and starts with none, whatever the kernel's alias.
        EXPECT_EQ(veth->alias, "");
        EXPECT_EQ(loopback->type, 24); // softwareLoopback
        EXPECT_EQ(loopback->address, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
        EXPECT_EQ(idle->state, devices::LinkState::Down);
        EXPECT_EQ(idle->address, (std::array<std::uint8_t, 4>{}));
    }
}

TEST_F(AgentTest, AWrongSecretGetsNoList)
{
    for (devices::DeviceConfig config : {Agent(devices::SnmpVersion::V3), Agent(devices::SnmpVersion::V2c)}) {
        config.secret += "-wrong";
        EXPECT_FALSE(List(config).has_value()) << config.secret;
    }
}

TEST_F(AgentTest, RowsCountWhatTheKernelCountedOnTheChosenLinks)
{
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version == devices::SnmpVersion::V3 ? "SNMPv3" : "v2c");
        const std::vector<std::int32_t> links = Indexes(c.version, {agentLink, "lo"});
        ASSERT_EQ(links.size(), 2u);
        Poll(Agent(c.version, links));
        // 2 MB into the agent's veth end and 1 MB out of it, 1 MB across its loopback.
        ASSERT_TRUE(SendDatagrams(testNs, kAgentAddress, 250));
        ASSERT_TRUE(SendDatagrams(agentNs, "192.168.78.2", 125));
        ASSERT_TRUE(SendDatagrams(agentNs, "127.0.0.1", 125));
        const auto near = [this] {
            const auto answers = Latest();
            return answers[0].answering && answers[1].answering && answers[0].inOctets > 1'000'000 &&
                   Near(answers[0].inOctets, KernelCounter(agentNs, agentLink, "rx_bytes")) &&
                   Near(answers[0].outOctets, KernelCounter(agentNs, agentLink, "tx_bytes")) &&
                   Near(answers[1].inOctets, KernelCounter(agentNs, "lo", "rx_bytes")) &&
                   Near(answers[1].outOctets, KernelCounter(agentNs, "lo", "tx_bytes"));
        };
        EXPECT_TRUE(Eventually(near)) << "shown " << Latest()[0].inOctets << " received, the kernel "
                                      << KernelCounter(agentNs, agentLink, "rx_bytes");
        const auto answers = Latest();
        EXPECT_EQ(answers[0].wide, c.wide);
        EXPECT_EQ(answers[1].wide, c.wide);
        EXPECT_STREQ(answers[0].deviceName.data(), kAgentAddress);
        EXPECT_STREQ(answers[0].description.data(), agentLink.c_str());
        EXPECT_EQ(answers[0].address, kAgentBytes);
        EXPECT_EQ(answers[0].mtu, 1400u);
        EXPECT_EQ(answers[0].type, 6);
        EXPECT_EQ(answers[1].type, 24);
        EXPECT_EQ(answers[0].state, devices::LinkState::Up);
        devices::StopPolling();
    }
}

TEST_F(AgentTest, StoppedTheAgentIsNotAnsweringAndStartedAgainItAnswers)
{
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version == devices::SnmpVersion::V3 ? "SNMPv3" : "v2c");
        Poll(Agent(c.version, Indexes(c.version, {agentLink})));
        ASSERT_TRUE(Eventually([] { return Latest()[0].answering; })) << Log();
        const devices::LinkAnswer answered = Latest()[0];
        StopAgent();
        EXPECT_TRUE(Eventually([] { return !Latest()[0].answering; }));
        // The row keeps the counters of the last answer.
        EXPECT_GE(Latest()[0].inOctets, answered.inOctets);
        StartAgent();
        EXPECT_TRUE(Eventually([] { return Latest()[0].answering; })) << Log();
        devices::StopPolling();
    }
}

// The agent's link counted into the store as the monitor's writes count it: the store's total
// of it, received and sent, after the write.
std::pair<std::uint64_t, std::uint64_t> CountAndTotal(const devices::LinkAnswer& answer, std::chrono::seconds sampled)
{
    const std::array answers{answer};
    std::array<DeviceUsageName, 1> names{};
    std::array<usage::LinkCounters, 1> links{};
    const std::size_t count = CountedDeviceLinks(answers, names, links);
    EXPECT_EQ(count, 1u);
    const std::int64_t wall = usage::WallSeconds();
    EXPECT_EQ(usage::RecordUsage({links.data(), count}, sampled, {wall, 0}), usage::WriteOutcome::Written);
    std::pair<std::uint64_t, std::uint64_t> total;
    const std::int64_t today = wall / 86'400;
    const usage::UsageReport report = usage::ReadUsage(today - 1, today + 1);
    const auto link = std::ranges::find(report.interfaces, std::string_view(names[0].data()),
                                        &usage::InterfaceUsage::name);
    if (link != report.interfaces.end())
        for (const usage::DayTotal& day : link->days) {
            total.first += day.received;
            total.second += day.sent;
        }
    return total;
}

// The interface counters are the host kernel's, which snmpd started again does not restart: the
// store adds what they moved across the agent's restart, neither their whole values again nor,
// for an agent whose own uptime went back within its start's grain, nothing at all.
TEST_F(AgentTest, TheAgentStartedAgainOnItsHostIsCountedOnce)
{
    std::chrono::seconds sampled{0};
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version == devices::SnmpVersion::V3 ? "SNMPv3" : "v2c");
        Poll(Agent(c.version, Indexes(c.version, {agentLink})));
        ASSERT_TRUE(SendDatagrams(testNs, kAgentAddress, 250));
        // The answer caught up with the kernel but for the requests of a round or two, so that
        // what the kernel moved between two answers is what the answers moved, give or take them.
        const auto shown = [this] {
            const devices::LinkAnswer answer = Latest()[0];
            return answer.answering && answer.inOctets + 16'000 >= KernelCounter(agentNs, agentLink, "rx_bytes");
        };
        ASSERT_TRUE(Eventually(shown)) << Log();
        const devices::LinkAnswer first = Latest()[0];
        const std::uint64_t kernelFirst = KernelCounter(agentNs, agentLink, "rx_bytes");
        const auto before = CountAndTotal(first, sampled += 60s);
        StopAgent();
        ASSERT_TRUE(Eventually([] { return !Latest()[0].answering; }));
        ASSERT_TRUE(SendDatagrams(testNs, kAgentAddress, 60));
        StartAgent();
        ASSERT_TRUE(SendDatagrams(testNs, kAgentAddress, 60));
        ASSERT_TRUE(Eventually(shown)) << Log();
        const devices::LinkAnswer last = Latest()[0];
        const auto after = CountAndTotal(last, sampled += 60s);
        EXPECT_EQ(after.first - before.first, last.inOctets - first.inOctets);
        EXPECT_EQ(after.second - before.second, last.outOctets - first.outOctets);
        const std::uint64_t kernelMoved = KernelCounter(agentNs, agentLink, "rx_bytes") - kernelFirst;
        EXPECT_TRUE(Near(after.first - before.first, kernelMoved))
            << "counted " << after.first - before.first << " received, the kernel moved " << kernelMoved;
        EXPECT_EQ(last.bootMoment, first.bootMoment);
        devices::StopPolling();
    }
}

} // namespace
