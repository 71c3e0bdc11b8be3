// The tip of a device's row: what the usage store counted of the device's link ends it, as
// the machine's own rows' tips end, found under the name the monitor counts the link as.
#include "monitor/usage_writes.h"
#include "platform/usage.h"
#include "support/temp_dir.h"
#include "window/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

class DeviceTip : public TempDirTest {
protected:
    DeviceTip()
    {
        router_.protocol = devices::Protocol::Upnp;
        std::ranges::copy(std::string_view("192.168.1.1"), router_.deviceName.begin());
        std::ranges::copy(std::string_view("WAN"), router_.description.begin());
        router_.state = devices::LinkState::Up;
        router_.answering = true;
        router_.wide = true;
        router_.bootMoment = 1'798'900'000;
    }

    // The monitor's write of the router's latest answer, uptime seconds into its start.
    void Count(std::uint64_t received, std::uint64_t sent, std::int64_t uptime)
    {
        const std::int64_t now = usage::WallSeconds();
        router_.inOctets = received;
        router_.outOctets = sent;
        router_.uptime = std::chrono::seconds(uptime);
        router_.answeredWall = now;
        const std::array answers{router_};
        std::array<DeviceUsageName, 1> names{};
        std::array<usage::LinkCounters, 1> links{};
        ASSERT_EQ(CountedDeviceLinks(answers, names, links), 1u);
        ASSERT_EQ(usage::RecordUsage(links, std::chrono::seconds(uptime), {now, usage::LocalUtcOffset(now)}),
                  usage::WriteOutcome::Written);
    }

    std::string Tip() const
    {
        return DeviceTipText(router_, 0, StoredUsageLine(DeviceUsageNameOf(router_).data()));
    }

    // The tip's last line.
    std::string LastLine() const
    {
        const std::string tip = Tip();
        return tip.substr(tip.rfind('\n') + 1);
    }

    devices::LinkAnswer router_;
};

TEST_F(DeviceTip, ARouterTheStoreDoesNotKnowHasNoUsageLine)
{
    router_.answeredWall = usage::WallSeconds();
    EXPECT_EQ(Tip().find("Today"), std::string::npos) << Tip();
}

TEST_F(DeviceTip, EndsWithWhatTheStoreCountedOfTheRouter)
{
    Count(1000, 100, 60);
    Count(1500, 180, 120);
    EXPECT_EQ(LastLine().rfind("Today received 500 B, sent 80 B", 0), 0u) << Tip();
    EXPECT_NE(LastLine().find("counted since"), std::string::npos) << Tip();
}

TEST_F(DeviceTip, ShowsTheRoutersAllowance)
{
    Count(1000, 100, 60);
    Count(1500, 100, 120);
    ASSERT_EQ(usage::SetUsagePlan(DeviceUsageNameOf(router_).data(), {1, 1000, false}), usage::WriteOutcome::Written);
    EXPECT_NE(LastLine().find("50 % of"), std::string::npos) << Tip();
}

// What was counted outlives a silence, and a program started again while the router is silent.
TEST_F(DeviceTip, ARouterNotAnsweringYetStillShowsWhatWasCounted)
{
    Count(1000, 100, 60);
    Count(1200, 150, 120);
    router_.answering = false;
    router_.answeredWall = 0;
    const std::string tip = Tip();
    EXPECT_NE(tip.find("No answer yet\nToday received 200 B, sent 50 B"), std::string::npos) << tip;
}

} // namespace
