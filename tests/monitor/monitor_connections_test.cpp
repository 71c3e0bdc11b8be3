// Which rows are connections: links whose carrier is gone keep their rows but give no title and
// start nothing until they carry again; links the user hid take no row at all; a connection's
// row knows since when it is up. And the rate line's two forms.
#include "recording_frame.h"

#include "state/globals.h"
#include "state/hidden_links.h"
#include "state/settings.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace fixture;

constexpr Ip kIpA{10, 0, 0, 1};
constexpr Ip kIpVpn{10, 8, 0, 2};
constexpr std::string_view kNoTitle = "No dialup IP connection";

Link Vpn(std::uint64_t in, std::uint64_t out, bool noCarrier = false)
{
    return {.position = 4, .type = kTunnel, .description = "tun0", .inOctets = in, .outOctets = out,
            .name = "tun0", .noCarrier = noCarrier};
}

Link Lan(std::uint64_t in, std::uint64_t out)
{
    return {.position = 1, .type = kEthernet, .description = "eth0", .inOctets = in, .outOctets = out,
            .name = "eth0"};
}

Link Ppp(const std::string& name, int position)
{
    return {.position = position, .type = kDialup, .description = name, .inOctets = 10, .outOctets = 10,
            .name = name};
}

struct CarrierStep {
    Link vpn;
    Sequence expected;
    std::string title;
    std::string line;
};

class MonitorCarrier : public MonitorTest {};

// A tun device whose client went keeps its address and its row, marked down, but it is no
// connection: it gives up the title to the LAN, and its return is a new connection.
TEST_F(MonitorCarrier, LostCarrierGivesUpTheTitleAndItsReturnLaunchesOnce)
{
    vpnDialup = 1;
    showLan = 1;
    const CarrierStep steps[] = {
        {Vpn(100, 100), {"relayout 2", "launch", "repaint"}, "I/Face tun0 28800 bps", "Tunnel 10.8.0.2 MTU=1500"},
        {Vpn(100, 100, true), {"repaint"}, "I/Face eth0 28800 bps", "Tunnel 10.8.0.2 MTU=1500 down"},
        {Vpn(100, 100, true), {}, "I/Face eth0 28800 bps", "Tunnel 10.8.0.2 MTU=1500 down"},
        {Vpn(100, 100), {"launch", "repaint"}, "I/Face tun0 28800 bps", "Tunnel 10.8.0.2 MTU=1500"},
        {Vpn(100, 100), {}, "I/Face tun0 28800 bps", "Tunnel 10.8.0.2 MTU=1500"},
    };
    int cycle = 0;
    for (const CarrierStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "cycle " << ++cycle);
        EXPECT_EQ(RunCycle({{Lan(5, 5), step.vpn}, {{1, kIpA}, {4, kIpVpn}}}), step.expected);
        EXPECT_EQ(Title(), step.title);
        EXPECT_EQ(LineText(4), step.line);
    }
}

TEST_F(MonitorCarrier, TheOnlyLinkDownLeavesNoTitle)
{
    vpnDialup = 1;
    RunCycle({{Vpn(100, 100)}, {{4, kIpVpn}}});
    RunCycle({{Vpn(100, 100, true)}, {{4, kIpVpn}}});
    EXPECT_EQ(Title(), kNoTitle);
    EXPECT_EQ(shownCount, 1) << "the row stays";
}

TEST_F(MonitorCarrier, RatesFallToZeroWhenTheCarrierGoes)
{
    vpnDialup = 1;
    RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}});
    RunCycle({{Vpn(3000, 5000)}, {{4, kIpVpn}}});
    ASSERT_GT(state.figures[4].rate, 0);
    // Frames the stack still counts while the carrier is gone carry nothing.
    RunCycle({{Vpn(3500, 5500, true)}, {{4, kIpVpn}}});
    EXPECT_EQ(state.figures[4].rate, 0);
    EXPECT_EQ(state.figures[4].inRate, 0);
    EXPECT_EQ(state.figures[4].outRate, 0);
    EXPECT_EQ(RateText(4), "0 B/s, Max 5.86 KiB/s");
}

struct HiddenCase {
    const char* name;
    std::vector<std::string> hidden;
    Sequence expected;
    std::string title;
    LONG shown;

    friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }
};

const HiddenCase kHiddenCases[] = {
    {"NothingHidden", {}, {"relayout 2", "launch", "repaint"}, "I/Face ppp0 28800 bps", 2},
    {"HiddenDialupNeitherTitlesNorLaunches", {"ppp0"}, {"relayout 1", "repaint"}, "I/Face eth0 28800 bps", 1},
    {"AFamilyHidesEveryNameThatBeginsSo", {"ppp*"}, {"relayout 1", "repaint"}, "I/Face eth0 28800 bps", 1},
    {"AFamilyNeedsItsStar", {"pp"}, {"relayout 2", "launch", "repaint"}, "I/Face ppp0 28800 bps", 2},
    {"EverythingHidden", {"ppp0", "eth*"}, {"relayout 0", "repaint"}, std::string(kNoTitle), 0},
};

class MonitorHidden : public MonitorTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(MonitorHidden, HiddenLinksTakeNoRowNoTitleAndOpenNothing)
{
    showLan = 1;
    HiddenNames hidden;
    for (const std::string& name : GetParam().hidden)
        ASSERT_TRUE(AddHiddenName(hidden, name));
    ChangeHiddenNames(hidden);
    EXPECT_EQ(RunCycle({{Lan(5, 5), Ppp("ppp0", 3)}, {{1, kIpA}, {3, kIpVpn}}}), GetParam().expected);
    EXPECT_EQ(Title(), GetParam().title);
    EXPECT_EQ(shownCount, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorHidden, ::testing::ValuesIn(kHiddenCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MonitorTest, HidingAShownLinkTakesItsRowAtTheNextCycleAndShowingItLaunches)
{
    const Tables tables{{Ppp("ppp0", 3), Ppp("ppp1", 5)}, {{3, kIpA}, {5, kIpVpn}}};
    EXPECT_EQ(RunCycle(tables), (Sequence{"relayout 2", "launch", "repaint"}));
    HiddenNames hidden;
    AddHiddenName(hidden, "ppp0");
    ChangeHiddenNames(hidden);
    // A relayout repaints the whole window.
    EXPECT_EQ(RunCycle(tables), (Sequence{"relayout 1"}));
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(Title(), "I/Face ppp1 28800 bps");
    ChangeHiddenNames({});
    EXPECT_EQ(RunCycle(tables), (Sequence{"relayout 2", "launch"}));
}

// A connection's row knows since when it is up: from the cycle it came in, and "at least" from
// the first look for one that was up before the monitor started.
TEST_F(MonitorTest, AConnectionIsTimedFromWhenItCame)
{
    vpnDialup = 1;
    showLan = 1;
    ResetUsage(1'800'000'000);
    RunCycle({{Lan(5, 5), Vpn(1, 1)}, {{1, kIpA}, {4, kIpVpn}}});
    const SlotFacts first = CopySlotFacts(LockTableTexts(), 4);
    // The wall clock moves a second with each answer.
    const std::int64_t firstCycle = first.connectedSince;
    EXPECT_GE(firstCycle, 1'800'000'000);
    EXPECT_TRUE(first.connectedAtLeast);
    EXPECT_EQ(CopySlotFacts(LockTableTexts(), 1).connectedSince, 0) << "a LAN is no connection";

    RunCycle({{Lan(5, 5), Vpn(1, 1)}, {{1, kIpA}, {4, kIpVpn}}});
    EXPECT_EQ(CopySlotFacts(LockTableTexts(), 4).connectedSince, firstCycle) << "kept while it lasts";
    RunCycle({{Lan(5, 5), Vpn(1, 1, true)}, {{1, kIpA}, {4, kIpVpn}}});
    EXPECT_EQ(CopySlotFacts(LockTableTexts(), 4).connectedSince, 0);
    RunCycle({{Lan(5, 5), Vpn(1, 1)}, {{1, kIpA}, {4, kIpVpn}}});
    const SlotFacts back = CopySlotFacts(LockTableTexts(), 4);
    EXPECT_EQ(back.connectedSince, firstCycle + 3);
    EXPECT_FALSE(back.connectedAtLeast);
}

struct RateLineCase {
    const char* name;
    LONG eachWay;
    LONG bits;
    std::string text;

    friend void PrintTo(const RateLineCase& c, std::ostream* os) { *os << c.name; }
};

// 250,000 bytes received and 972,800 sent in the second between the two samples.
const RateLineCase kRateLines[] = {
    {"Combined", 0, 0, "1.17 MiB/s, Max 1.17 MiB/s"},
    {"CombinedInBits", 0, 1, "9.78 Mbit/s, Max 9.78 Mbit/s"},
    {"EachWay", 1, 0, "\x19" "244 KiB/s \x18" "950 KiB/s"},
    {"EachWayInBits", 1, 1, "\x19" "2.00 Mbit/s \x18" "7.78 Mbit/s"},
};

class MonitorRateLine : public MonitorTest, public ::testing::WithParamInterface<RateLineCase> {};

TEST_P(MonitorRateLine, ShowsTheChosenForm)
{
    showBits = GetParam().bits;
    settings.winEachWay = GetParam().eachWay;
    RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}});
    RunCycle({{Vpn(251'000, 973'800)}, {{4, kIpVpn}}});
    EXPECT_EQ(RateText(4), GetParam().text);
    const SlotFacts facts = CopySlotFacts(LockTableTexts(), 4);
    EXPECT_DOUBLE_EQ(facts.inRate, 250'000);
    EXPECT_DOUBLE_EQ(facts.outRate, 972'800);
    EXPECT_DOUBLE_EQ(facts.maxInRate, 250'000);
    EXPECT_DOUBLE_EQ(facts.maxOutRate, 972'800);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorRateLine, ::testing::ValuesIn(kRateLines),
                         [](const auto& test) { return std::string(test.param.name); });

// An idle row keeps its texts from cycle to cycle, so a change of form must rewrite them, and
// lay the rows out again for their new width.
TEST_F(MonitorTest, SwitchingTheRateFormRewritesAnIdleRowAndRelayouts)
{
    RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}});
    RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}});
    ASSERT_EQ(RateText(4), "0 B/s, Max 0 B/s");
    settings.winEachWay = 1;
    EXPECT_EQ(RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}}), (Sequence{"relayout 1"}));
    EXPECT_EQ(RateText(4), "\x19" "0 B/s \x18" "0 B/s");
    EXPECT_EQ(RunCycle({{Vpn(1000, 1000)}, {{4, kIpVpn}}}), Sequence{});
}

} // namespace
