// A real router: miniupnpd in a namespace of the test's own between a LAN namespace, where the
// devices' threads ask it, and a WAN namespace that sends it traffic. The router's row counts
// what the kernel counted on the router's WAN link; stopped, the router is not answering, and
// started again it answers again. Needs root; skips itself otherwise.
#include "platform/devices.h"

#include "netns_support.h"
#include "peer_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

class RouterTest : public TempDirTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root for its network namespaces";
        TempDirTest::SetUp();
        const std::string p = "dvr" + std::to_string(::getpid());
        router = p + "r";
        lan = p + "l";
        wan = p + "w";
        wanLink = p + "c";
        const std::string script = "set -e\n"
                                   "for n in " + router + " " + lan + " " + wan + "; do ip netns add $n; ip -n $n link set lo up; done\n"
                                   "ip link add " + p + "a netns " + router + " type veth peer name " + p + "b netns " + lan + "\n"
                                   "ip link add " + wanLink + " netns " + router + " type veth peer name " + p + "d netns " + wan + "\n"
                                   "ip -n " + router + " addr add 192.168.77.1/24 dev " + p + "a\n"
                                   "ip -n " + lan + " addr add 192.168.77.2/24 dev " + p + "b\n"
                                   "ip -n " + router + " addr add 10.99.0.1/24 dev " + wanLink + "\n"
                                   "ip -n " + wan + " addr add 10.99.0.2/24 dev " + p + "d\n"
                                   "ip -n " + router + " link set " + p + "a up\n"
                                   "ip -n " + router + " link set " + wanLink + " up\n"
                                   "ip -n " + lan + " link set " + p + "b up\n"
                                   "ip -n " + wan + " link set " + p + "d up\n";
        ASSERT_TRUE(Shell(script));
        std::ofstream("miniupnpd.conf") << "ext_ifname=" << wanLink << "\nlistening_ip=" << p
                                        << "a\nport=5000\nenable_natpmp=no\nenable_upnp=yes\nsecure_mode=yes\n"
                                           "uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b\n"
                                           "allow 1024-65535 192.168.77.0/24 1024-65535\n"
                                           "deny 0-65535 0.0.0.0/0 0-65535\n";
        StartRouter();
    }

    void TearDown() override
    {
        if (router.empty())
            return;
        devices::StopPolling();
        StopRouter();
        Shell("for n in " + router + " " + lan + " " + wan + "; do ip netns del $n; done");
        TempDirTest::TearDown();
    }

    void StartRouter()
    {
        ASSERT_TRUE(Shell("ip netns exec " + router + " miniupnpd -f miniupnpd.conf -d >miniupnpd.log 2>&1 & echo $! >miniupnpd.pid"));
        ASSERT_TRUE(Eventually([this] {
            return Shell("ip netns exec " + lan + " bash -c 'exec 3<>/dev/tcp/192.168.77.1/5000' 2>/dev/null");
        }));
    }

    void StopRouter() { Shell("kill $(cat miniupnpd.pid) 2>/dev/null; while kill -0 $(cat miniupnpd.pid) 2>/dev/null; do sleep 0.1; done"); }

    std::uint64_t WanCounter(const char* which) const { return KernelCounter(router, wanLink, which); }

    devices::LinkAnswer Latest() const
    {
        std::array<devices::LinkAnswer, 1> answers{};
        devices::LatestAnswers(answers);
        return answers[0];
    }

    std::string router, lan, wan, wanLink;
};

TEST_F(RouterTest, TheRoutersRowCountsItsWanLinkAndSaysWhenItDoesNotAnswer)
{
    {
        // The devices' threads are started from the LAN namespace and stay in it.
        const NetnsScope inLan(lan);
        ASSERT_TRUE(inLan.entered);
        devices::StartPolling({{devices::Protocol::Upnp, "http://192.168.77.1:5000/rootDesc.xml", {}, "", "", {}}}, 1s);
    }
    // Traffic across the router's WAN link: 2 MB in, 1 MB out.
    ASSERT_TRUE(SendDatagrams(wan, "10.99.0.1", 250));
    ASSERT_TRUE(SendDatagrams(router, "10.99.0.2", 125));
    EXPECT_TRUE(Eventually([this] {
        const devices::LinkAnswer answer = Latest();
        return answer.answering && Near(answer.inOctets, WanCounter("rx_bytes")) &&
               Near(answer.outOctets, WanCounter("tx_bytes")) && answer.inOctets > 1'000'000;
    })) << "shown " << Latest().inOctets << " received, the kernel " << WanCounter("rx_bytes");
    const devices::LinkAnswer answered = Latest();
    EXPECT_STREQ(answered.deviceName.data(), "192.168.77.1");
    // A reserved WAN address: the router names none.
    EXPECT_EQ(answered.address, (std::array<std::uint8_t, 4>{}));

    StopRouter();
    EXPECT_TRUE(Eventually([this] { return !Latest().answering; }));
    // The row keeps the counters of the last answer.
    EXPECT_GE(Latest().inOctets, answered.inOctets);
    StartRouter();
    EXPECT_TRUE(Eventually([this] { return Latest().answering; }));
}

} // namespace
