// The monitor's writes to the usage store: what a write counts (every link of the table, shown
// or not), when one is due (the first cycle, a minute after the last, the local hour's turn,
// the monitor's end), and the notice of a damaged store handed to the window.
#include "recording_frame.h"

#include "monitor/monitor_loop.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/thread_stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr Ip kIpDialup{10, 64, 0, 7};

Link Dial(std::uint64_t in, std::uint64_t out)
{
    return {3, kDialup, "Office dial-up", in, out, 1, 1500, 0, "ppp0"};
}

// A Wi-Fi link without a row: without /lan a LAN is not shown.
Link Radio(std::uint64_t in, std::uint64_t out)
{
    return {5, kWifi, "wlp2s0", in, out, 1, 1500, 0, "wlp2s0"};
}

Tables Traffic(std::uint64_t dialIn, std::uint64_t radioIn, std::chrono::nanoseconds elapsed = 1s)
{
    Tables tables{{Dial(dialIn, dialIn / 10), Radio(radioIn, radioIn / 4)}, {{3, kIpDialup}}};
    tables.elapsed = elapsed;
    return tables;
}

// The wall-clock seconds of the writes, as local time "hh:mm:ss".
std::vector<std::string> WriteTimes()
{
    std::vector<std::string> times;
    for (const UsageWrite& write : UsageWrites()) {
        const std::int64_t local = write.at.utcSeconds + write.at.utcOffset;
        const std::int64_t second = ((local % 86400) + 86400) % 86400;
        std::array<char, 16> text{};
        std::snprintf(text.data(), text.size(), "%02lld:%02lld:%02lld", static_cast<long long>(second / 3600),
                      static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
        times.emplace_back(text.data());
    }
    return times;
}

using MonitorUsage = MonitorTest;

TEST_F(MonitorUsage, TheFirstCycleCountsEveryLinkOfTheTableShownOrNot)
{
    RunCycle(Traffic(5000, 70000));
    EXPECT_EQ(shownCount, 1) << "the Wi-Fi link has no row";
    const std::vector<UsageWrite> writes = UsageWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].links, (std::vector<UsageLink>{{"ppp0", "Office dial-up", kDialup, 5000, 500},
                                                       {"wlp2s0", "wlp2s0", kWifi, 70000, 17500}}));
    EXPECT_EQ(writes[0].sampled, Clock()) << "the counters' own reading time";
    EXPECT_EQ(writes[0].at.utcOffset, 3600);
}

TEST_F(MonitorUsage, ARecordWithoutANameIsNoLink)
{
    Tables tables = Traffic(5000, 70000);
    tables.links.push_back({7, kTunnel, "left by no link", 1, 1});
    RunCycle(tables);
    ASSERT_EQ(UsageWrites().size(), 1u);
    EXPECT_EQ(UsageWrites()[0].links.size(), 2u);
}

TEST_F(MonitorUsage, AFailedQueryCountsNothingAndTheNextAnswerDoes)
{
    Tables failed = Traffic(5000, 70000);
    failed.statsResult = -1;
    ::testing::internal::CaptureStderr();
    RunCycle(failed);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(UsageWrites().empty());
    RunCycle(Traffic(6000, 80000));
    ASSERT_EQ(UsageWrites().size(), 1u);
    EXPECT_EQ(UsageWrites()[0].links[0].received, 6000u);
}

// Every 7 seconds a cycle: the writes come with the first cycle and then with the first cycle
// a minute or more after the last write, never sooner.
TEST_F(MonitorUsage, WritesAtMostOnceAMinute)
{
    ResetUsage(1'798'971'605, 0); // 10:20:05 UTC, far from the hour's turn
    for (std::uint64_t cycle = 1; cycle <= 20; ++cycle)
        RunCycle(Traffic(1000 * cycle, 100 * cycle, 7s));
    EXPECT_EQ(WriteTimes(), (std::vector<std::string>{"10:20:12", "10:21:15", "10:22:18"}));
    const std::vector<UsageWrite> writes = UsageWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].links[0].received, 10'000u) << "the counters of the cycle that wrote";
    EXPECT_EQ(writes[2].sampled - writes[1].sampled, 63s);
}

struct HourTurnCase {
    const char* name;
    std::int32_t offset;
    std::int64_t start; // UTC seconds of the wall clock before the first cycle
    std::vector<std::string> expected;
    friend void PrintTo(const HourTurnCase& c, std::ostream* os) { *os << c.name; }
};

class MonitorHourTurn : public MonitorTest, public ::testing::WithParamInterface<HourTurnCase> {};

// A write at the turn of the local hour, however soon after the last one, so each hour's row
// holds what was counted in it; the minutes go on from there.
TEST_P(MonitorHourTurn, WritesAtTheTurnOfTheLocalHour)
{
    ResetUsage(GetParam().start, GetParam().offset);
    for (std::uint64_t cycle = 1; cycle <= 10; ++cycle)
        RunCycle(Traffic(1000 * cycle, 0, 10s));
    EXPECT_EQ(WriteTimes(), GetParam().expected);
}

// 10 cycles of 10 s: the first at 13:59:40 local time.
INSTANTIATE_TEST_SUITE_P(
    Zones, MonitorHourTurn,
    ::testing::Values(HourTurnCase{"WholeHourOffset", 3600, 1'798'981'170, {"13:59:40", "14:00:00", "14:01:00"}},
                      HourTurnCase{"HalfHourOffset", 19800, 1'798'964'970, {"13:59:40", "14:00:00", "14:01:00"}},
                      HourTurnCase{"NegativeOffset", -12600, 1'798'997'370, {"13:59:40", "14:00:00", "14:01:00"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MonitorUsage, AWriteThatLeftANoticeTellsTheFrame)
{
    RunCycle(Traffic(5000, 70000));
    SetUsageNotice(true);
    for (int cycle = 0; cycle < 59; ++cycle)
        EXPECT_EQ(RunCycle(Traffic(5000, 70000)), Sequence{}) << "no write, nothing to tell";
    EXPECT_EQ(RunCycle(Traffic(5000, 70000)), (Sequence{"usage notice"}));
}

// The monitor's end (the close, or an ending signal) counts what the cycles read since the
// latest write, at the latest cycle's reading.
TEST_F(MonitorUsage, TheMonitorsEndCountsTheLatestCycle)
{
    int repaints = 0;
    onRepaint = [&] {
        if (++repaints == 2)
            StopRunning(monitorRunning);
    };
    Serve(Traffic(5000, 70000));
    std::chrono::nanoseconds lastCycle{};
    RunBesideFrame([&] {
        RunMonitor(ProgramInputs(
            [](int sock, int request, char* buffer, int length) {
                // The traffic moves on with each answer, so every cycle repaints.
                static std::uint64_t answered = 0;
                if (request == tcpip::SIOSTATIF)
                    Serve(Traffic(5000 + 1000 * ++answered, 70000));
                return Query(sock, request, buffer, length);
            },
            Clock, RecordLaunch, Usage()));
        lastCycle = Clock();
    });
    const std::vector<UsageWrite> writes = UsageWrites();
    ASSERT_EQ(writes.size(), 2u) << "the first cycle's, and the end's";
    EXPECT_EQ(writes[1].sampled, lastCycle);
    EXPECT_EQ(writes[1].links[0].received, writes[0].links[0].received + 1000);
}

TEST_F(MonitorUsage, TheEndWritesNothingTheLatestWriteCounted)
{
    onRepaint = [] { StopRunning(monitorRunning); };
    Serve(Traffic(5000, 70000));
    RunBesideFrame([] { RunMonitor(ProgramInputs(Query, Clock, RecordLaunch, Usage())); });
    EXPECT_EQ(UsageWrites().size(), 1u);
}

// Set by the frame's thread once the first cycle was shown; read by the monitor's.
std::atomic<bool> countersFail{false};

TEST_F(MonitorUsage, TheEndAfterAFailedQueryWritesNothing)
{
    countersFail = false;
    int repaints = 0;
    onRepaint = [&] {
        // After the first cycle's repaint the requests fail; the next cycle's repaint shows it.
        if (++repaints == 1)
            countersFail = true;
        else
            StopRunning(monitorRunning);
    };
    Serve(Traffic(5000, 70000));
    ::testing::internal::CaptureStderr();
    RunBesideFrame([] {
        RunMonitor(ProgramInputs(
            [](int sock, int request, char* buffer, int length) {
                const int answer = Query(sock, request, buffer, length);
                return request == tcpip::SIOSTATIF && countersFail ? -1 : answer;
            },
            Clock, RecordLaunch, Usage()));
    });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(UsageWrites().size(), 1u) << "a failed answer may be part of one";
}

} // namespace
