// The devices' links in the usage store: what a write adds of a device link's carried counters
// against the instance the store counted last, by the device's own start and interface index.
#include "monitor/usage_writes.h"

#include "platform/devices/device_poller.h"
#include "platform/devices/snmp_answers.h"
#include "platform/usage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Picks which fixed device and interface AnswerOf describes, and with it the name the store files
// the counts under.
enum class Link { Router, AgentEth1, AgentEth2 };

// One answer of one link, taken by the write at the monitor's second localSecond.
struct Answer {
    Link link;
    bool answering;
    std::int64_t bootMoment;   // 0 for a device that tells no uptime
    std::int64_t uptimeSecond; // the device's uptime, or the wall clock for one without
    // The device's counters as carried at this answer, not amounts to add; the store works out the
    // difference itself.
    std::uint64_t received;
    std::uint64_t sent;
    // True for 64-bit counters. For 32-bit ones a lower value on the same start is read as a wrap
    // rather than a fresh count.
    bool wide;
    // Also sets the wall clock of the write. It may go backwards between answers, which stands for
    // a restart of the monitor's machine.
    std::int64_t localSecond;
};

// What the store should hold for one link after all the answers of a case. When received is
// nullopt, sent is not looked at.
struct Stored {
    const char* name;
    std::optional<std::uint64_t> received; // nullopt: the store does not know the link
    std::uint64_t sent;
};

// The answers are written in order, one write for each, and the totals are checked only after the
// last one.
struct DeviceCase {
    const char* name;
    std::vector<Answer> answers;
    std::vector<Stored> expected;
    friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
};

// 2027-01-03 14:03:00 UTC, and a router started a day before it.
constexpr std::int64_t kAfternoon = 1'798'984'980;
// An uptime of 86'400 on this start falls exactly on kAfternoon, so 86'460 is one minute after it.
constexpr std::int64_t kBoot = kAfternoon - 86'400;
// A different start of the same router, which the store must take as a restart whatever the
// counters say.
constexpr std::int64_t kLaterBoot = kAfternoon + 600;

devices::LinkAnswer AnswerOf(const Answer& a)
{
    devices::LinkAnswer answer;
    // The copy has no bound of its own, so the texts must stay shorter than their fields.
    const auto copy = [](auto& field, std::string_view text) { std::ranges::copy(text, field.begin()); };
    if (a.link == Link::Router) {
        answer.protocol = devices::Protocol::Upnp;
        copy(answer.deviceName, "192.168.1.1");
        copy(answer.description, "WAN");
    } else {
        answer.protocol = devices::Protocol::Snmp;
        copy(answer.deviceName, "10.0.0.2");
        copy(answer.description, a.link == Link::AgentEth1 ? "eth1" : "eth2");
        // The index ends up as the number after # in the stored name, which keeps the two
        // interfaces of one agent apart.
        answer.index = a.link == Link::AgentEth1 ? 3 : 4;
        answer.type = 6;
    }
    answer.answering = a.answering;
    answer.wide = a.wide;
    answer.inOctets = a.received;
    answer.outOctets = a.sent;
    answer.bootMoment = a.bootMoment;
    // With a known start, the wall time is the start plus the uptime: kBoot + 86'460 gives
    // kAfternoon + 60. Without one, uptimeSecond already is the wall time, and the uptime below
    // stays zero.
    answer.answeredWall = a.bootMoment != 0 ? a.bootMoment + a.uptimeSecond : a.uptimeSecond;
    answer.uptime = a.bootMoment != 0 ? std::chrono::seconds(a.uptimeSecond) : std::chrono::milliseconds{};
    return answer;
}

// The store's counts of a link, written at the monitor's second localSecond.
class StoreTest : public TempDirTest {
protected:
    // Takes one answer along the path to the store: CountedDeviceLinks turns it into counters, and
    // RecordUsage writes as many of them as it reported.
    static usage::WriteOutcome Count(const devices::LinkAnswer& answer, std::int64_t localSecond)
    {
        const std::array answers{answer};
        std::array<DeviceUsageName, 1> names{};
        std::array<usage::LinkCounters, 1> links{};
        const std::size_t count = CountedDeviceLinks(answers, names, links);
        // Both clocks come from localSecond, so second 60 is written at kAfternoon + 60.
        const std::int64_t wall = kAfternoon + localSecond;
        return usage::RecordUsage({links.data(), count}, std::chrono::seconds(localSecond), {wall, 0});
    }

    static std::optional<usage::InterfaceUsage> Find(std::string_view name)
    {
        // The range is far wider than the tests' times, so no count is left out because of its
        // day.
        usage::UsageReport report = usage::ReadUsage(-1'000'000, 1'000'000);
        const auto link = std::ranges::find(report.interfaces, name, &usage::InterfaceUsage::name);
        if (link == report.interfaces.end())
            return std::nullopt;
        // Returned as a copy, since the report ends with this function.
        return *link;
    }

    // What the store counted of the link in all: received, sent.
    static std::optional<std::pair<std::uint64_t, std::uint64_t>> Total(std::string_view name)
    {
        // An unknown link gives nullopt, which the cases tell apart from a known link that has
        // counted nothing yet.
        const std::optional<usage::InterfaceUsage> link = Find(name);
        if (!link)
            return std::nullopt;
        // Both halves start at zero, so a link without any days totals 0 and 0.
        std::pair<std::uint64_t, std::uint64_t> total;
        for (const usage::DayTotal& day : link->days) {
            total.first += day.received;
            total.second += day.sent;
        }
        return total;
    }
};

class DeviceUsage : public StoreTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    // Hides the base's Count so that table rows can be passed directly, with the write time taken
    // from the row.
    static usage::WriteOutcome Count(const Answer& a) { return StoreTest::Count(AnswerOf(a), a.localSecond); }
};

// The first answer of a link is only a baseline and adds nothing. After it, the same start adds
// the difference, 1000 then 1500 giving 500, and a new start adds the counters whole, 9000 then
// 300 giving 300.
TEST_P(DeviceUsage, AddsWhatTheDeviceCountedSinceTheLastCountOnce)
{
    // The write must succeed even for a silent, never answered or out-of-order answer; what such
    // an answer adds is judged by the totals alone. In the 32-bit case, 0x1'0000'01F4 has 500 in
    // its low 32 bits, so a following 800 adds 300.
    for (const Answer& answer : GetParam().answers)
        ASSERT_EQ(Count(answer), usage::WriteOutcome::Written);
    for (const Stored& expected : GetParam().expected) {
        const auto total = Total(expected.name);
        // Presence is compared first, as reading an absent total or expectation below would be
        // undefined.
        ASSERT_EQ(total.has_value(), expected.received.has_value()) << expected.name;
        if (!total)
            continue;
        EXPECT_EQ(total->first, *expected.received) << expected.name;
        EXPECT_EQ(total->second, expected.sent) << expected.name;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, DeviceUsage, ::testing::Values(
    DeviceCase{"ANewDeviceCountsFromNow",
               {{Link::Router, true, kBoot, 86'400, 5000, 700, true, 60}},
               {{"router 192.168.1.1", 0, 0}}},
    DeviceCase{"TheSameStartAddsTheDifference",
               {{Link::Router, true, kBoot, 86'400, 1000, 100, true, 60},
                {Link::Router, true, kBoot, 86'460, 1500, 180, true, 120}},
               {{"router 192.168.1.1", 500, 80}}},
    DeviceCase{"ARestartAddsTheWholeCounters",
               {{Link::Router, true, kBoot, 86'400, 9000, 900, true, 60},
                {Link::Router, true, kLaterBoot, 30, 300, 30, true, 120}},
               {{"router 192.168.1.1", 300, 30}}},
    DeviceCase{"ARestartWithCountersHigherStillAddsThemWhole",
               {{Link::Router, true, kBoot, 86'400, 100, 10, true, 60},
                {Link::Router, true, kLaterBoot, 30, 300, 30, true, 120}},
               {{"router 192.168.1.1", 300, 30}}},
    DeviceCase{"NotAnsweringAddsNothing",
               {{Link::Router, true, kBoot, 86'400, 1000, 100, true, 60},
                {Link::Router, false, kBoot, 86'460, 4000, 400, true, 120}},
               {{"router 192.168.1.1", 0, 0}}},
    DeviceCase{"TheAnswerAfterASilenceCountsWhatMovedMeanwhile",
               {{Link::Router, true, kBoot, 86'400, 1000, 100, true, 60},
                {Link::Router, false, kBoot, 86'400, 1000, 100, true, 120},
                {Link::Router, true, kBoot, 86'700, 7000, 300, true, 180}},
               {{"router 192.168.1.1", 6000, 200}}},
    DeviceCase{"ADeviceNeverAnsweredIsNotCounted",
               {{Link::Router, false, 0, 0, 0, 0, false, 60}},
               {{"router 192.168.1.1", std::nullopt, 0}}},
    // The machine restarted while the router did not: the router's uptime orders its answers.
    DeviceCase{"TheMachinesRestartKeepsCountingTheDevice",
               {{Link::Router, true, kBoot, 86'400, 1000, 100, true, 6000},
                {Link::Router, true, kBoot, 86'900, 1800, 150, true, 30}},
               {{"router 192.168.1.1", 800, 50}}},
    DeviceCase{"AnOlderAnswerWrittenLaterIsDropped",
               {{Link::Router, true, kBoot, 86'400, 1000, 100, true, 60},
                {Link::Router, true, kBoot, 86'500, 3000, 300, true, 120},
                {Link::Router, true, kBoot, 86'450, 2000, 200, true, 180}},
               {{"router 192.168.1.1", 2000, 200}}},
    // A new run carries a 32-bit counter from the device's value, below what the last run
    // carried past a wrap: what it moved is the way round the wrap.
    DeviceCase{"A32BitCounterCarriedAnewAddsWhatItMoved",
               {{Link::Router, true, kBoot, 86'400, 0x1'0000'01F4, 100, false, 60},
                {Link::Router, true, kBoot, 86'500, 800, 150, false, 120}},
               {{"router 192.168.1.1", 300, 50}}},
    DeviceCase{"A64BitCounterLowerOnTheSameStartAddsItWhole",
               {{Link::Router, true, kBoot, 86'400, 5000, 500, true, 60},
                {Link::Router, true, kBoot, 86'500, 800, 150, true, 120}},
               {{"router 192.168.1.1", 800, 150}}},
    DeviceCase{"ADeviceWithoutUptimeIsOrderedByTheWallClock",
               {{Link::Router, true, 0, kAfternoon, 1000, 100, true, 60},
                {Link::Router, true, 0, kAfternoon + 60, 1600, 160, true, 120}},
               {{"router 192.168.1.1", 600, 60}}},
    DeviceCase{"AnAgentsInterfacesAreCountedApart",
               {{Link::AgentEth1, true, kBoot, 86'400, 1000, 100, true, 60},
                {Link::AgentEth2, true, kBoot, 86'400, 50, 5, true, 60},
                {Link::AgentEth1, true, kBoot, 86'460, 1100, 110, true, 120},
                {Link::AgentEth2, true, kBoot, 86'460, 70, 9, true, 120}},
               {{"agent 10.0.0.2 #3", 100, 10}, {"agent 10.0.0.2 #4", 20, 4}, {"router 192.168.1.1", std::nullopt, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(DeviceUsage, TheStoreKeepsTheDevicesKindAndDescription)
{
    // One answer is enough for the store to know a link with its kind and description, though its
    // totals are still zero.
    ASSERT_EQ(Count({Link::Router, true, kBoot, 86'400, 1, 1, true, 60}), usage::WriteOutcome::Written);
    ASSERT_EQ(Count({Link::AgentEth1, true, kBoot, 86'400, 1, 1, true, 60}), usage::WriteOutcome::Written);
    const std::optional<usage::InterfaceUsage> router = Find("router 192.168.1.1");
    const std::optional<usage::InterfaceUsage> agent = Find("agent 10.0.0.2 #3");
    ASSERT_TRUE(router && agent);
    // AnswerOf sets no type for the router, so this kind comes from the counting, whereas the
    // agent's 6 is the type it told.
    EXPECT_EQ(router->type, devices::kRouterType);
    EXPECT_EQ(router->description, "WAN");
    EXPECT_EQ(agent->type, 6);
    EXPECT_EQ(agent->description, "eth1");
}

// An agent's link through the rounds of its device's thread, each round's uptimes read from
// the one answer that tells them: sysUpTime, the agent's own, and hrSystemUptime, its host's.
// The interface counters are the host kernel's, which an agent started again does not restart.
struct AgentRound {
    // Whole seconds; Round turns them into the hundredths that SNMP uses.
    std::uint32_t agentSeconds;
    std::optional<std::uint32_t> hostSeconds; // nullopt: the agent does not answer it
    std::uint64_t received;
    std::uint64_t sent;
    std::int64_t localSecond;
};

// The rounds run in order against one link, and received and sent are the totals expected after
// the last.
struct AgentCase {
    const char* name;
    bool wide;
    std::vector<AgentRound> rounds;
    std::uint64_t received;
    std::uint64_t sent;
    friend void PrintTo(const AgentCase& c, std::ostream* os) { *os << c.name; }
};

class AgentUsage : public StoreTest, public ::testing::WithParamInterface<AgentCase> {
protected:
    AgentUsage()
    {
        const auto copy = [](auto& field, std::string_view text) { std::ranges::copy(text, field.begin()); };
        answers[0].protocol = devices::Protocol::Snmp;
        copy(answers[0].deviceName, "10.0.0.2");
        copy(answers[0].description, "eth1");
        answers[0].index = 3;
    }

    // One polling round followed by one write: the uptimes are read from raw SNMP values,
    // TakeReading brings the link's answer up to date, and that answer is counted. Going through
    // the real reading is what tests the choice between the two uptimes.
    void Round(const AgentRound& round)
    {
        const devices::Oid sysUpTime{1, 3, 6, 1, 2, 1, 1, 3, 0};
        const devices::Oid hrSystemUptime{1, 3, 6, 1, 2, 1, 25, 1, 1, 0};
        // TimeTicks are hundredths of a second, so 3600 s is sent as 360'000. An agent that does
        // not tell the host's uptime still returns an entry for it, marked Missing.
        const std::vector<devices::VarBind> told{
            {sysUpTime, devices::ValueKind::TimeTicks, std::uint64_t{round.agentSeconds} * 100, ""},
            round.hostSeconds ? devices::VarBind{hrSystemUptime, devices::ValueKind::TimeTicks,
                                                 std::uint64_t{*round.hostSeconds} * 100, ""}
                              : devices::VarBind{hrSystemUptime, devices::ValueKind::Missing, 0, ""}};
        devices::LinkReading link;
        link.state = devices::LinkState::Up;
        link.type = 6;
        link.wide = GetParam().wide;
        link.received = round.received;
        link.sent = round.sent;
        const devices::DeviceReading reading{{link}, devices::ReadUptime(told), 100};
        const std::chrono::seconds now{round.localSecond};
        // The answers, carries and uptime are passed in again each round, so this reading is
        // judged against the one before it.
        devices::TakeReading(answers, carries, uptime, reading, std::chrono::milliseconds(20), std::chrono::seconds(1),
                             now, kAfternoon + round.localSecond);
        ASSERT_EQ(Count(answers[0], round.localSecond), usage::WriteOutcome::Written);
    }

    // These three last from round to round within a case; GoogleTest builds a new fixture for each
    // case, so none starts with another's history.
    std::array<devices::LinkAnswer, 1> answers{};
    // Lets a 32-bit counter go on past its wrap: 0xFFFF'FF00 followed by 0x100 has moved 0x100 up
    // to the wrap and 0x100 after it, 0x200 in all.
    std::array<devices::LinkCarry, 1> carries{};
    // Empty until the first round, when there is no earlier uptime to compare with.
    std::optional<std::uint32_t> uptime;
};

// The host's uptime decides when it is told: the agent's falls from 3600 to 30 while the host's
// goes on from 86'460 to 86'520, so 1000 then 1500 adds 500. When the host's falls to 25, the new
// 300 is added whole. Without the host's uptime, the agent's own decides in the same way.
TEST_P(AgentUsage, AddsWhatTheHostCountedSinceTheLastCountOnce)
{
    for (const AgentRound& round : GetParam().rounds)
        Round(round);
    const auto total = Total("agent 10.0.0.2 #3");
    // Stops here if the link was never stored, before the total is read.
    ASSERT_TRUE(total.has_value());
    EXPECT_EQ(total->first, GetParam().received);
    EXPECT_EQ(total->second, GetParam().sent);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounds, AgentUsage, ::testing::Values(
    AgentCase{"TheAgentsRestartWithItsHostUpAddsOnlyTheDifference", true,
              {{3600, 86'460, 1000, 100, 60}, {30, 86'520, 1500, 180, 120}}, 500, 80},
    AgentCase{"TheAgentsRestartWithItsHostUpCarriesA32BitWrap", false,
              {{3600, 86'460, 0xFFFF'FF00, 100, 60}, {30, 86'520, 0x100, 180, 120}}, 0x200, 80},
    AgentCase{"TheHostsRestartAddsTheWholeCounters", true,
              {{3600, 86'460, 9000, 900, 60}, {20, 25, 300, 30, 120}}, 300, 30},
    AgentCase{"WithoutTheHostsUptimeTheAgentsOwnGoingOnAddsTheDifference", true,
              {{3600, std::nullopt, 1000, 100, 60}, {3660, std::nullopt, 1600, 160, 120}}, 600, 60},
    AgentCase{"WithoutTheHostsUptimeTheAgentsRestartAddsTheWholeCounters", true,
              {{3600, std::nullopt, 9000, 900, 60}, {30, std::nullopt, 300, 30, 120}}, 300, 30}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

} // namespace
