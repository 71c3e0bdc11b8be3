// Rates as the cycle computes them: the interval in force, wraps and restarts of the counters,
// interfaces with two addresses and the reset of the last-displayed slot.
#include "recording_frame.h"

#include "state/settings.h"

#include <algorithm>
#include <ostream>

namespace {

using namespace fixture;

constexpr Ip kIpA{10, 0, 0, 1};
constexpr Ip kIpB{10, 0, 2, 1};

Tables OneTunnel(ULONG in, ULONG out, ULONG epoch = 1)
{
    return {{{2, kTunnel, "tun", in, out, epoch}}, {{2, kIpA}}};
}

TEST_F(MonitorTest, IntervalChangeDividesTheNextRate)
{
    RunCycle(OneTunnel(1000, 0));
    // The sleep before this cycle used the old interval; the rate uses the new one.
    settings.winInt = 5;
    RunCycle(OneTunnel(2000, 1000));
    EXPECT_EQ(RateText(2), "     400b/s, Max 0.39Kb/s");
}

struct IntervalCase {
    LONG stored;
    std::string rate;
};

class MonitorIntervalClamp : public MonitorTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(MonitorIntervalClamp, OutOfRangeIntervalIsKeptWithinOneToThirty)
{
    settings.winInt = GetParam().stored;
    RunCycle(OneTunnel(1000, 0));
    RunCycle(OneTunnel(4200, 1000));
    EXPECT_EQ(RateText(2), GetParam().rate);
    EXPECT_EQ(MonitorInterval(ProgramInputs(fixture::Query, RecordLaunch)), std::clamp(GetParam().stored, 1, 30));
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorIntervalClamp,
                         ::testing::Values(IntervalCase{0, "    4200b/s, Max 4.10Kb/s"},
                                           IntervalCase{-4, "    4200b/s, Max 4.10Kb/s"},
                                           IntervalCase{7, "     600b/s, Max 0.59Kb/s"},
                                           IntervalCase{31, "     140b/s, Max 0.14Kb/s"},
                                           IntervalCase{1000, "     140b/s, Max 0.14Kb/s"}));

struct RestartCase {
    const char* name;
    ULONG before;
    ULONG after;
    ULONG epochAfter;
    std::string rate;

    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
};

const RestartCase kRestarts[] = {
    {"WrapGivesTheBytesMoved", 0xFFFFFF00, 0x100, 1, "     512b/s, Max 4.00Kb/s"},
    {"RestartIsAFirstSighting", 5'000'000, 100, 2, "       0b/s, Max 0.00Kb/s"},
    {"RestartLookingLikeAWrapIsAFirstSighting", 0xFFFFFF00, 0x100, 2, "       0b/s, Max 0.00Kb/s"},
};

class MonitorRestart : public MonitorTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(MonitorRestart, TellsAWrapFromARestart)
{
    const RestartCase& c = GetParam();
    RunCycle(OneTunnel(c.before - 4096, 0));
    RunCycle(OneTunnel(c.before, 0));
    ASSERT_EQ(RateText(2), "    4096b/s, Max 4.00Kb/s");
    EXPECT_EQ(RunCycle(OneTunnel(c.after, 0, c.epochAfter)), Sequence{"repaint"});
    EXPECT_EQ(interfaceTable[2].changed, 3);
    EXPECT_EQ(RateText(2), c.rate);
    // The next rate is a true one, and the maximum holds no figure from before a restart.
    RunCycle(OneTunnel(c.after + 1024, 0, c.epochAfter));
    EXPECT_EQ(RateText(2), c.epochAfter == 1 ? "    1024b/s, Max 4.00Kb/s" : "    1024b/s, Max 1.00Kb/s");
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorRestart, ::testing::ValuesIn(kRestarts),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MonitorTest, SecondAddressKeepsTheRateOfItsInterface)
{
    const auto twoAddresses = [](ULONG in) { return Tables{{{2, kTunnel, "tun", in, 100}}, {{2, kIpA}, {2, kIpB}}}; };
    RunCycle(twoAddresses(100));
    EXPECT_EQ(RunCycle(twoAddresses(1124)), Sequence{"repaint"});
    EXPECT_EQ(RateText(2), "    1024b/s, Max 1.00Kb/s");
    EXPECT_EQ(LineText(2), "0x00000083 10.0.0.1 MTU=1500") << "the primary address, the first listed";
    EXPECT_EQ(shownCount, 1);
}

struct ResetCase {
    const char* name;
    std::vector<int> order; // positions in address-table order
    int gone;               // the position whose address goes away for one cycle
    std::string rateOnReturn;

    friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }
};

const ResetCase kResets[] = {
    {"LastShownGoneBelowTheRestStartsAfresh", {2, 5}, 5, "       0b/s, Max 0.00Kb/s"},
    {"OtherThanLastShownGoneKeepsItsCounters", {2, 5}, 2, "    1000b/s, Max 0.98Kb/s"},
    {"LastShownGoneAboveTheRestKeepsItsCounters", {5, 2}, 2, "    1000b/s, Max 0.98Kb/s"},
    {"OnlyShownGoneKeepsItsCounters", {5}, 5, "    1000b/s, Max 0.98Kb/s"},
};

class MonitorSlotReset : public MonitorTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(MonitorSlotReset, ForgetsOnlyTheLastShownSlotWhenALowerOneIsLast)
{
    const ResetCase& c = GetParam();
    const auto tables = [&](bool withGone, ULONG goneOctets) {
        Tables t;
        for (int position : c.order) {
            const ULONG octets = position == c.gone ? goneOctets : 100;
            t.links.push_back({position, kTunnel, "tun", octets, octets});
            if (withGone || position != c.gone)
                t.addresses.push_back({position, {10, 0, static_cast<BYTE>(position), 1}});
        }
        return t;
    };
    RunCycle(tables(true, 100));
    RunCycle(tables(false, 100));
    RunCycle(tables(true, 600));
    EXPECT_EQ(RateText(static_cast<std::size_t>(c.gone)), c.rateOnReturn);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorSlotReset, ::testing::ValuesIn(kResets),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
