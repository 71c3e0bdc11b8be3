// The monitor's own loop over the real statistics requests, in a network namespace this test
// creates: a veth pair whose addressed end must show up as a row, a tunnel its owner lets go
// and holds again, links that come and go, and a dial-up link coming up among a hundred others.
#include "netns_support.h"
#include "recording_frame.h"

#include "monitor/monitor_loop.h"
#include "platform/boot_clock.h"
#include "state/globals.h"
#include "state/thread_stop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Counts what the monitor asks of the statistics layer and how often it fails.
std::atomic<int> queries{0};
std::atomic<int> failedQueries{0};

int CountingQuery(int sock, int command, char* data, int length)
{
    const int result = tcpip::os2_ioctl(sock, command, data, length);
    ++queries;
    failedQueries += result != 0;
    return result;
}

std::atomic<bool> launched{false};

class MonitorKernel : public MonitorTest {
protected:
    const std::string ns_ = "twm" + std::to_string(::getpid());
    bool created_ = false;

    void SetUp() override
    {
        MonitorTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "creating network namespaces needs root";
        if (!RunIp({"netns", "add", ns_}))
            GTEST_SKIP() << "network namespaces are not available";
        created_ = true;
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "add", "twmv0", "type", "veth", "peer", "name", "twmv1"}));
        ASSERT_TRUE(RunIp({"-n", ns_, "addr", "add", "10.77.0.1/24", "dev", "twmv0"}));
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", "twmv0", "up"}));
        ASSERT_TRUE(RunIp({"-n", ns_, "link", "set", "twmv1", "up"}));
    }

    void TearDown() override
    {
        if (created_)
            RunIp({"netns", "del", ns_});
        MonitorTest::TearDown();
    }

    // Runs the monitor beside a frame in the namespace until a dial-up link, which comes up once
    // ready() holds, has launched, or ten seconds after it came up without a launch.
    Sequence DialUpWhenReady(const std::function<bool()>& ready, const char* name, int linkType, const char* address)
    {
        launched = false;
        std::thread dialup;
        int tun = -1;
        const Sequence seen = RunBesideFrame([&] {
            const NetnsScope inside(ns_);
            if (!inside.entered)
                return;
            dialup = std::thread([&] {
                for (int i = 0; i < 1200 && !ready(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const NetnsScope alsoInside(ns_);
                tun = OpenTun(name, linkType);
                RunIp({"-n", ns_, "addr", "add", address, "dev", name});
                RunIp({"-n", ns_, "link", "set", name, "up"});
                for (int i = 0; i < 100 && !launched; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                StopRunning(monitorRunning);
            });
            RunMonitor(ProgramInputs(
                &CountingQuery, &platform::BootTime,
                [] {
                    RecordLaunch();
                    launched = true;
                },
                fixture::Usage()));
        });
        if (dialup.joinable())
            dialup.join();
        CloseFd(tun);
        return seen;
    }
};

TEST_F(MonitorKernel, EthernetLinkBecomesARow)
{
    showLan = 1;
    // The first repaint stands for the window closing.
    onRepaint = [] { monitorRunning = 0; };
    const Sequence seen = RunBesideFrame([this] {
        const NetnsScope inside(ns_);
        if (inside.entered)
            RunMonitor(ProgramInputs(&tcpip::os2_ioctl, &platform::BootTime, RecordLaunch, fixture::Usage()));
    });
    EXPECT_EQ(seen, (Sequence{"relayout 1", "repaint"}));
    EXPECT_EQ(shownCount, 1);
    const auto shown = std::ranges::find_if(interfaceTable, [](const InterfaceSlot& s) { return s.shown == 1; });
    ASSERT_NE(shown, interfaceTable.end());
    const auto slot = static_cast<std::size_t>(shown - interfaceTable.begin());
    EXPECT_EQ(LineText(slot), "Ethernet 10.77.0.1 MTU=1500");
    // The speed is read from sysfs, which shows the links of the namespace it was mounted in,
    // so from here the link's speed may be unknown and left out of the title.
    const std::string title = Title();
    EXPECT_TRUE(title == "I/Face twmv0" || title.starts_with("I/Face twmv0 ")) << title;
}

// The title once it is the one expected (a link's name may be followed by its speed, where
// sysfs shows it from here), or as it stands when it was not within ten seconds.
std::string AwaitTitle(const std::string& expected)
{
    std::string title;
    for (int i = 0; i < 200; ++i) {
        title = Title();
        if (title == expected || title.starts_with(expected + " "))
            return expected;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return title;
}

// The line of the row whose line begins so, or "" when there is none.
std::string RowLine(const std::string& start)
{
    for (std::size_t slot = 0; slot < interfaceTable.size(); ++slot)
        if (const std::string line = LineText(slot); line.starts_with(start))
            return line;
    return {};
}

// With /vpn, a VPN client's persistent tun held, let go (the device stays, set up with its
// address, without its carrier) and held again by its owner: the title goes while the row stays
// and says the link is down, and the return is a new connection, launched once.
TEST_F(MonitorKernel, TunnelLetGoByItsOwnerIsNoConnectionUntilHeldAgain)
{
    vpnDialup = 1;
    queries = 0;
    std::vector<std::string> titles;
    std::string downLine;
    const Sequence seen = RunBesideFrame([&] {
        const NetnsScope inside(ns_);
        if (!inside.entered)
            return;
        std::thread owner([&] {
            const NetnsScope alsoInside(ns_);
            int tun = OpenTun("twmtun0", 65534);
            const bool kept = tun >= 0 && KeepTun(tun);
            if (kept && RunIp({"-n", ns_, "addr", "add", "10.79.0.1/24", "dev", "twmtun0"}) &&
                RunIp({"-n", ns_, "link", "set", "twmtun0", "up"})) {
                titles.push_back(AwaitTitle("I/Face twmtun0"));
                CloseFd(tun);
                titles.push_back(AwaitTitle("No dialup IP connection"));
                downLine = RowLine("Tunnel 10.79.0.1");
                tun = AttachTun("twmtun0");
                titles.push_back(AwaitTitle("I/Face twmtun0"));
                // Two more cycles, for a second launch to show if one would come.
                const int asked = queries;
                for (int i = 0; i < 100 && queries < asked + 4; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            CloseFd(tun);
            StopRunning(monitorRunning);
        });
        RunMonitor(ProgramInputs(&CountingQuery, &platform::BootTime, RecordLaunch, fixture::Usage()));
        owner.join();
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"I/Face twmtun0", "No dialup IP connection", "I/Face twmtun0"}));
    EXPECT_EQ(downLine, "Tunnel 10.79.0.1 MTU=1500 down");
    EXPECT_EQ(std::ranges::count(seen, "launch"), 2);
}

// A minute of links and addresses coming and going among up to 41 links, whose dumps span
// several datagrams and are interrupted again and again: the monitor goes on cycling all along
// with no failed query, shows every addressed link afterwards, and a dial-up link coming up at
// the end (within the 42 positions and the address table's room) still opens the startup
// objects.
TEST_F(MonitorKernel, MonitorKeepsCyclingThroughAMinuteOfLinkChurn)
{
    constexpr int kPairs = 10;
    constexpr auto kChurnTime = std::chrono::seconds(60);
    const ChurnBatches batches(ns_, {"twm", 78, kPairs, 2, true, 9});
    ASSERT_TRUE(RunIp({"-n", ns_, "-batch", batches.setup}));
    showLan = 1;
    queries = 0;
    failedQueries = 0;
    std::atomic<bool> churning{true};
    std::thread churner([&] {
        const auto end = std::chrono::steady_clock::now() + kChurnTime;
        while (std::chrono::steady_clock::now() < end)
            RunIp({"-n", ns_, "-force", "-batch", batches.churn});
        churning = false;
    });
    // After the churn a dial-up link comes up.
    const Sequence seen = DialUpWhenReady([&] { return !churning; }, "twppp0", 512, "10.80.0.1/24");
    churner.join();

    EXPECT_EQ(failedQueries, 0) << "of " << queries << " queries";
    // Two queries a cycle, one cycle a second.
    EXPECT_GE(queries, 2 * 55);
    EXPECT_EQ(std::ranges::count(seen, "launch"), 1);
    EXPECT_EQ(shownCount, kPairs + 2) << "the veth ends, the first pair's and the dial-up link";
}

// A hundred Ethernet links up with an address each hold every position when a dial-up link
// comes up: it still becomes a row, names the window and opens the startup objects, whether the
// options hide the links or show them, and whether it is a PPP link or, with /vpn, a tunnel.
struct Crowd {
    const char* name{};
    LONG lan{};      // /lan
    LONG vpn{};      // /vpn
    int linkType{};  // of the dial-up link
    const char* row{};
};

const Crowd kCrowds[] = {
    {"PppBesideHiddenLinks", 0, 0, 512, "Dialup 10.61.0.1 MTU=1500"},
    {"PppBesideShownLinks", 1, 0, 512, "Dialup 10.61.0.1 MTU=1500"},
    {"VpnBesideHiddenLinks", 0, 1, 65534, "Tunnel 10.61.0.1 MTU=1500"},
};

void PrintTo(const Crowd& c, std::ostream* os)
{
    *os << c.name;
}

class MonitorCrowded : public MonitorKernel, public testing::WithParamInterface<Crowd> {};

TEST_P(MonitorCrowded, DialupLinkAmongAHundredOthersBecomesARowAndLaunches)
{
    const Crowd& c = GetParam();
    ASSERT_TRUE(AddVethPairs(ns_, "twx", 60, 50));
    showLan = c.lan;
    vpnDialup = c.vpn;
    queries = 0;
    // Once two cycles have given every position, the dial-up link comes up.
    const Sequence seen = DialUpWhenReady([] { return queries >= 4; }, "twxdial", c.linkType, "10.61.0.1/24");

    EXPECT_EQ(std::ranges::count(seen, "launch"), 1);
    // A tunnel's speed comes from sysfs, which may not show the namespace's links from here.
    const std::string title = Title();
    EXPECT_TRUE(title == "I/Face twxdial" || title.starts_with("I/Face twxdial ")) << title;
    std::vector<std::string> rows;
    for (std::size_t slot = 0; slot < interfaceTable.size(); ++slot)
        if (interfaceTable[slot].shown == 1)
            rows.push_back(LineText(slot));
    EXPECT_EQ(std::ranges::count(rows, c.row), 1) << rows.size() << " rows";
}

INSTANTIATE_TEST_SUITE_P(Links, MonitorCrowded, testing::ValuesIn(kCrowds),
                         [](const testing::TestParamInfo<Crowd>& test) { return std::string(test.param.name); });

} // namespace
