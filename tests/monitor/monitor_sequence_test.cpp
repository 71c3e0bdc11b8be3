// What the frame and the launcher see cycle after cycle: relayouts, repaints and launches in
// order, for interfaces coming, going, moving and resting.
#include "recording_frame.h"

#include "state/globals.h"
#include "state/settings.h"

#include <ostream>

namespace {

using namespace fixture;

constexpr Ip kIpA{10, 0, 0, 1};
constexpr Ip kIpB{10, 0, 1, 1};
constexpr Ip kIpDialup{10, 64, 0, 7};

// Epoch and MTU stay at the defaults of Link, so two steps built with this helper differ in their
// counters alone, and a repaint between them comes from traffic or from rows coming and going.
Link Tunnel(int position, ULONG in, ULONG out)
{
    return {position, kTunnel, "tun", in, out};
}

// An Ethernet row is hidden unless the LAN option is 1, so the scenarios that use this helper set
// lan to 1. Otherwise the row would be missing from the relayout count.
Link Ether(int position, ULONG in, ULONG out)
{
    return {position, kEthernet, "eth", in, out};
}

// The epoch tells a link made anew from one that went on counting. A reconnect is written as a
// higher epoch with lower counters, as in going from 500/500 in epoch 1 to 40/40 in epoch 2.
Link Dial(int position, ULONG in, ULONG out, ULONG epoch = 1)
{
    return {position, kDialup, "PPP", in, out, epoch};
}

// The counters are fixed at 100 each way, so the rate stays 0 after the first sighting. A later
// repaint can then come only from the MTU, the address or the rows themselves, which is what the
// idle scenarios check.
Link IdleTunnel(int position, ULONG mtu = 1500)
{
    return {position, kTunnel, "tun", 100, 100, 1, mtu};
}

// Slots 0 to 3 stay in the link table for a whole scenario, and the steps vary only the address
// list, which decides the rows shown. It has to stand above kScenarios, which copies it: objects
// at namespace scope are initialised in the order they are defined in the file.
const std::vector<Link> kFourIdleTunnels{IdleTunnel(0), IdleTunnel(1), IdleTunnel(2), IdleTunnel(3)};

// One monitor cycle: the tables it reads and the full list of messages it must send, in order. An
// empty list is a check too, that the cycle stays silent.
struct Step {
    Tables tables;
    Sequence expected;
};

// The option fields after steps have defaults, so most rows of the table leave them out. A
// trailing 1 turns on vpn, and a trailing 0, 1 turns on cellular.
struct Scenario {
    const char* name;
    LONG lan;
    // With 1, losing the last connection changes the window title and so sends "repaint" after
    // "relayout 0". With 0 the title is left alone and the relayout is the only message.
    LONG winList;
    // The steps run one after another on the same state, so what a step expects depends on those
    // before it. The same tables give "relayout 1" and "repaint" in a first cycle and nothing in
    // the second.
    std::vector<Step> steps;
    LONG vpn = 0;
    LONG cellular = 0;

    // GoogleTest finds this by argument-dependent lookup and prints the scenario's name in a
    // failure, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

// Where a cycle sends several messages, the order is relayout, launch, repaint. In
// StoppedTrafficRepaintsOnceThenRests the byte sums run 200, 500, 500, 500: the second cycle
// repaints for the 300 bytes moved, the third because the rate falls back to 0, and the fourth has
// nothing new to show. A change in the row count launches again only while the dial-up counters
// move: 40/40 to 90/60 launches, 40/40 twice does not.
const Scenario kScenarios[] = {
    {"FirstCycleRelayoutsThoughTheCountStaysOne", 0, 1,
     {{{{Tunnel(2, 100, 100)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 100, 100)}, {{2, kIpA}}}, {}}}},
    {"DialupAtStartLaunchesOnce", 0, 1,
     {{{{Dial(3, 500, 500)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{Dial(3, 900, 700)}, {{3, kIpDialup}}}, {"repaint"}},
      {{{Dial(3, 900, 700)}, {{3, kIpDialup}}}, {"repaint"}},
      {{{Dial(3, 900, 700)}, {{3, kIpDialup}}}, {}}}},
    // With "/vpn" a tunnel is a dial-up connection, with "/cellular" a cellular link: each
    // launches once when it comes up, and only with its option.
    {"VpnComingUpLaunchesOnceWithItsOption", 0, 1,
     {{{{Dial(3, 40, 40)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{Dial(3, 40, 40), Tunnel(5, 9, 9)}, {{3, kIpDialup}, {5, kIpA}}}, {"relayout 2", "launch", "repaint"}},
      {{{Dial(3, 40, 40), Tunnel(5, 9, 9)}, {{3, kIpDialup}, {5, kIpA}}}, {}}},
     1},
    {"TunnelWithoutTheOptionIsNoConnection", 0, 1,
     {{{{Tunnel(5, 9, 9)}, {{5, kIpA}}}, {"relayout 1", "repaint"}}}},
    {"CellularComingUpLaunchesOnceWithItsOption", 0, 1,
     {{{{{6, kCellular, "wwan0", 10, 10}}, {{6, kIpA}}}, {"relayout 1", "launch", "repaint"}},
      {{{{6, kCellular, "wwan0", 10, 10}}, {{6, kIpA}}}, {}}},
     0, 1},
    {"CellularWithoutItsOptionIsNoConnection", 0, 1,
     {{{{{6, kCellular, "wwan0", 10, 10}}, {{6, kIpA}}}, {"relayout 1", "repaint"}}},
     1, 0},
    {"InjoyAtStartLaunchesOnce", 0, 1,
     {{{{{4, kInjoy, "Injoy", 10, 10}}, {{4, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{{4, kInjoy, "Injoy", 10, 10}}, {{4, kIpDialup}}}, {}}}},
    {"DialupComingUpLaterLaunchesOnce", 0, 1,
     {{{{Tunnel(2, 100, 100)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 100, 100), Dial(3, 40, 40)}, {{2, kIpA}, {3, kIpDialup}}}, {"relayout 2", "launch", "repaint"}},
      {{{Tunnel(2, 100, 100), Dial(3, 40, 40)}, {{2, kIpA}, {3, kIpDialup}}}, {}}}},
    {"CountChangeWhileDialupCarriesTrafficLaunches", 1, 1,
     {{{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{1, kIpA}, {3, kIpDialup}}}, {"relayout 2", "launch", "repaint"}},
      {{{Ether(1, 5, 5), Dial(3, 90, 60)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}}}},
    {"CountChangeWhileDialupRestsNeitherLaunchesNorRepaints", 1, 1,
     {{{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{1, kIpA}, {3, kIpDialup}}}, {"relayout 2", "launch", "repaint"}},
      {{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{3, kIpDialup}}}, {"relayout 1"}}}},
    {"LastShownGoingAwayBelowRepaintsForItsReset", 1, 1,
     {{{{Dial(3, 40, 40), Ether(5, 5, 5)}, {{3, kIpDialup}, {5, kIpA}}}, {"relayout 2", "launch", "repaint"}},
      {{{Dial(3, 40, 40), Ether(5, 5, 5)}, {{3, kIpDialup}}}, {"relayout 1", "repaint"}}}},
    {"ZeroCountersAreAFirstSightingOnceThenRest", 0, 1,
     {{{{Tunnel(2, 0, 0)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 0, 0)}, {{2, kIpA}}}, {}},
      {{{Tunnel(2, 0, 0)}, {{2, kIpA}}}, {}}}},
    {"ZeroCountersKeepTheirMaximumWhenTrafficStarts", 0, 1,
     {{{{Tunnel(2, 0, 0)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 0, 0)}, {{2, kIpA}}}, {}},
      {{{Tunnel(2, 700, 300)}, {{2, kIpA}}}, {"repaint"}}}},
    {"StoppedTrafficRepaintsOnceThenRests", 0, 1,
     {{{{Tunnel(2, 100, 100)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 300, 200)}, {{2, kIpA}}}, {"repaint"}},
      {{{Tunnel(2, 300, 200)}, {{2, kIpA}}}, {"repaint"}},
      {{{Tunnel(2, 300, 200)}, {{2, kIpA}}}, {}}}},
    {"ReconnectedDialupLaunchesAgain", 0, 1,
     {{{{Dial(3, 500, 500, 1)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{Dial(3, 500, 500, 1)}, {}}, {"relayout 0", "repaint"}},
      {{{Dial(3, 40, 40, 2)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}}}},
    // A link set down and up again keeps its counters: its return alone tells that it came up,
    // even in the cycle another link goes and the count stays.
    {"DialupSetDownAndUpLaunchesAgain", 0, 1,
     {{{{Dial(3, 40, 40)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{Dial(3, 40, 40)}, {}}, {"relayout 0", "repaint"}},
      {{{Dial(3, 40, 40)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}}}},
    {"DialupBackAsAnotherGoesLaunchesThoughTheCountStays", 1, 1,
     {{{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{1, kIpA}, {3, kIpDialup}}}, {"relayout 2", "launch", "repaint"}},
      {{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{1, kIpA}}}, {"relayout 1", "repaint"}},
      {{{Ether(1, 5, 5), Dial(3, 40, 40)}, {{3, kIpDialup}}}, {"launch", "repaint"}}}},
    {"LostConnectionWithoutWindowListTitleDoesNotRepaint", 0, 0,
     {{{{Dial(3, 500, 500)}, {{3, kIpDialup}}}, {"relayout 1", "launch", "repaint"}},
      {{{Dial(3, 500, 500)}, {}}, {"relayout 0"}}}},
    {"TwoAddressesOfOneInterfaceAreOneRow", 0, 1,
     {{{{Tunnel(2, 100, 100)}, {{2, kIpA}, {2, kIpB}}}, {"relayout 1", "repaint"}},
      {{{Tunnel(2, 900, 100)}, {{2, kIpA}, {2, kIpB}}}, {"repaint"}},
      {{{Tunnel(2, 900, 100)}, {{2, kIpA}, {2, kIpB}}}, {"repaint"}},
      {{{Tunnel(2, 900, 100)}, {{2, kIpA}, {2, kIpB}}}, {}}}},
    // Rows move up when a link goes and another comes in the same interval: their bands show
    // other links now, though no figures moved and the count stayed.
    {"RowsThatMoveRepaintThoughTheirFiguresRest", 0, 1,
     {{{kFourIdleTunnels, {{0, kIpA}, {1, kIpB}, {2, kIpDialup}, {3, kIpA}}}, {"relayout 4", "repaint"}},
      {{kFourIdleTunnels, {{0, kIpA}, {1, kIpB}, {3, kIpA}}}, {"relayout 3"}},
      {{kFourIdleTunnels, {{1, kIpB}, {2, kIpDialup}, {3, kIpA}}}, {"repaint"}},
      {{kFourIdleTunnels, {{1, kIpB}, {2, kIpDialup}, {3, kIpA}}}, {}}}},
    {"IdleMtuChangeRepaints", 0, 1,
     {{{{IdleTunnel(2)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{IdleTunnel(2)}, {{2, kIpA}}}, {}},
      {{{IdleTunnel(2, 1400)}, {{2, kIpA}}}, {"repaint"}},
      {{{IdleTunnel(2, 1400)}, {{2, kIpA}}}, {}}}},
    {"IdleAddressChangeRepaints", 0, 1,
     {{{{IdleTunnel(2)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{IdleTunnel(2)}, {{2, kIpA}}}, {}},
      {{{IdleTunnel(2)}, {{2, kIpB}}}, {"repaint"}},
      {{{IdleTunnel(2)}, {{2, kIpB}}}, {}}}},
    // A secondary address coming or going leaves the row as it was.
    {"SecondaryAddressChangeLeavesTheRow", 0, 1,
     {{{{IdleTunnel(2)}, {{2, kIpA}}}, {"relayout 1", "repaint"}},
      {{{IdleTunnel(2)}, {{2, kIpA}, {2, kIpB}}}, {}},
      {{{IdleTunnel(2)}, {{2, kIpA}}}, {}}}},
};

class MonitorSequence : public MonitorTest, public ::testing::WithParamInterface<Scenario> {};

// The whole message list is compared, so an extra or misplaced message fails as well as a lacking
// one. EXPECT_EQ lets the later steps run after a mismatch.
TEST_P(MonitorSequence, MatchesTheExpectedMessagesAndLaunches)
{
    // The options are set before the first cycle, because that cycle already filters rows and
    // decides on launches by them.
    showLan = GetParam().lan;
    vpnDialup = GetParam().vpn;
    cellularDialup = GetParam().cellular;
    settings.winList = GetParam().winList;
    int cycle = 0;
    for (const Step& step : GetParam().steps)
        EXPECT_EQ(RunCycle(step.tables), step.expected) << "cycle " << ++cycle;
}

// The scenario name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Monitor, MonitorSequence, ::testing::ValuesIn(kScenarios),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
