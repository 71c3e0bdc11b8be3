// A failed statistics query: its one line on standard error when failures begin, the cycle
// finished as one that displays nothing, and the next cycle asking again.
#include "recording_frame.h"

#include "monitor/monitor_loop.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"

#include <atomic>
#include <cstdint>
#include <ostream>

namespace {

using namespace fixture;

constexpr Ip kIpDialup{10, 64, 0, 7};

// The served tables with traffic on position 2 in every cycle, so every cycle repaints. Only
// the monitor thread calls it.
int BusyQuery(int sock, int request, char* buffer, int length)
{
    static std::uint64_t received = 0;
    const int result = fixture::Query(sock, request, buffer, length);
    if (request == tcpip::SIOSTATIF) {
        received += 100;
        StoreLe(buffer + tcpip::kStatsRecordsOffset + 2 * tcpip::kStatsRecordSize + tcpip::statsfield::kInOctetsWhole,
                received);
    }
    return result;
}

struct FailureCase {
    int statsResult;
    int addressResult;
    std::string line;
};

class MonitorFailure : public MonitorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MonitorFailure, ReportsBothResultsInOneLineAndGoesOn)
{
    ::testing::internal::CaptureStderr();
    RunCycle({{}, {}, GetParam().statsResult, GetParam().addressResult});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().line);
    EXPECT_EQ(monitorRunning, 1);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorFailure,
                         ::testing::Values(FailureCase{-1, 0, "ioctl SIOSTATAT rc = 0000, SIOSTATIF rc = ffffffff\n"},
                                           FailureCase{0, -1, "ioctl SIOSTATAT rc = ffffffff, SIOSTATIF rc = 0000\n"},
                                           FailureCase{5, 0x2a, "ioctl SIOSTATAT rc = 002a, SIOSTATIF rc = 0005\n"}));

TEST_F(MonitorTest, FailedQueryShowsNoConnectionWithoutLaunching)
{
    const Tables up{{{3, kDialup, "PPP", 500, 500}}, {{3, kIpDialup}}};
    ASSERT_EQ(RunCycle(up), (Sequence{"relayout 1", "launch", "repaint"}));

    Tables failed = up;
    failed.addressResult = -1;
    ::testing::internal::CaptureStderr();
    // The dial-up slot is still marked from the cycle before; that is no new connection.
    EXPECT_EQ(RunCycle(failed), (Sequence{"relayout 0", "repaint"}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shownCount, 0);
    EXPECT_EQ(interfaceTable[3].shown, 1) << "the markers are left as they were";
    EXPECT_EQ(interfaceTable[3].changed, 4);
    EXPECT_EQ(LineText(0), "Inactive - No active IP I/F found");
    EXPECT_EQ(Title(), "No dialup IP connection");
}

TEST_F(MonitorTest, FailingQueriesAreReportedOnceAndAskedAgainUntilTheyAnswer)
{
    const Tables up{{{3, kDialup, "PPP", 500, 500}}, {{3, kIpDialup}}};
    Tables failed = up;
    failed.statsResult = -1;
    ::testing::internal::CaptureStderr();
    for (int cycle = 0; cycle < 3; ++cycle)
        RunCycle(failed);
    // The link that answers at last is a new connection.
    EXPECT_EQ(RunCycle(up), (Sequence{"relayout 1", "launch", "repaint"}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ioctl SIOSTATAT rc = 0000, SIOSTATIF rc = ffffffff\n");
    EXPECT_EQ(LineText(3), "Dialup 10.64.0.7 MTU=1500");
}

// The fixture's answers, counted; the window closes once the monitor asked for the given number
// of cycles.
std::atomic<int> queriesLeft{0};
int CountedQuery(int sock, int request, char* buffer, int length)
{
    if (--queriesLeft == 0)
        monitorRunning = 0;
    return fixture::Query(sock, request, buffer, length);
}

TEST_F(MonitorTest, MonitorCyclesOnWhileQueriesFail)
{
    fixture::Serve({{}, {}, -1, -1});
    queriesLeft = 2 * 3;
    ::testing::internal::CaptureStderr();
    RunBesideFrame([] { RunMonitor(ProgramInputs(CountedQuery, fixture::Clock, RecordLaunch, fixture::Usage())); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ioctl SIOSTATAT rc = ffffffff, SIOSTATIF rc = ffffffff\n");
    EXPECT_EQ(queriesLeft, 0) << "three cycles asked";
}

TEST_F(MonitorTest, AFailureAfterAnswersIsReportedAgain)
{
    const Tables up{{{2, kTunnel, "tun"}}, {{2, {10, 0, 0, 1}}}};
    Tables failed = up;
    failed.addressResult = 5;
    ::testing::internal::CaptureStderr();
    for (const Tables& tables : {failed, failed, up, failed})
        RunCycle(tables);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ioctl SIOSTATAT rc = 0005, SIOSTATIF rc = 0000\n"
              "ioctl SIOSTATAT rc = 0005, SIOSTATIF rc = 0000\n");
    EXPECT_EQ(monitorRunning, 1);
}

TEST_F(MonitorTest, MonitorCyclesUntilTheWindowClearsTheFlag)
{
    // Traffic repaints every cycle; the second repaint stands for the window closing.
    fixture::Serve({{{2, kTunnel, "tun"}}, {{2, {10, 0, 0, 1}}}});
    int repaints = 0;
    onRepaint = [&] {
        if (++repaints == 2)
            monitorRunning = 0;
    };
    EXPECT_EQ(RunBesideFrame([] { RunMonitor(ProgramInputs(BusyQuery, fixture::Clock, RecordLaunch, fixture::Usage())); }),
              (Sequence{"relayout 1", "repaint", "repaint"}));
}

} // namespace
