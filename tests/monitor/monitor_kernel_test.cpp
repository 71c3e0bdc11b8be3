// The monitor's own loop over the real statistics requests, in a network namespace this test
// creates: a veth pair whose addressed end must show up as a row.
#include "netns_support.h"
#include "recording_frame.h"

#include "monitor/monitor_loop.h"
#include "state/globals.h"

#include <algorithm>
#include <unistd.h>

namespace {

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
};

TEST_F(MonitorKernel, EthernetLinkBecomesARow)
{
    showLan = 1;
    // The first repaint stands for the window closing.
    onRepaint = [] { monitorRunning = 0; };
    const Sequence seen = RunBesideFrame([this] {
        const NetnsScope inside(ns_);
        if (inside.entered)
            RunMonitor(ProgramInputs(&tcpip::os2_ioctl, RecordLaunch));
    });
    EXPECT_EQ(seen, (Sequence{"relayout 1", "repaint"}));
    EXPECT_EQ(shownCount, 1);
    const auto shown = std::ranges::find_if(interfaceTable, [](const InterfaceSlot& s) { return s.shown == 1; });
    ASSERT_NE(shown, interfaceTable.end());
    const auto slot = static_cast<std::size_t>(shown - interfaceTable.begin());
    EXPECT_EQ(LineText(slot), "Ethernet 10.77.0.1 MTU=1500");
    EXPECT_TRUE(Title().starts_with("I/Face twmv0 ")) << Title();
}

} // namespace
