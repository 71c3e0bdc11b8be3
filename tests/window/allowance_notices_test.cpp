// The notices of a link reaching its allowance, from the usage store's writes to the desktop: on
// a private session bus of the test's own, to a notification service of its own that records
// each notice, told at 80 % and at all of it, not again after the store is opened anew, again
// the next month; and in the error box where no service takes them.
#include "platform/desktop_notice.h"
#include "platform/usage.h"
#include "support/notice_bus.h"
#include "window/allowance_notices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

using usage::WriteOutcome;

// 3 Jan 2027 14:03 in Berlin; the month from the 14th ends on 13 Jan.
constexpr usage::WallMoment kJanuaryAfternoon{1'798'981'380, 3600};
constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::int64_t kDay = 86'400;

WriteOutcome CountLoopback(std::uint64_t received, std::uint64_t sent, std::int64_t second)
{
    const usage::LinkCounters links[] = {{"lo", "lo", 24, received, sent}};
    return usage::RecordUsage(links, std::chrono::seconds(second), {kJanuaryAfternoon.utcSeconds + second, 3600});
}

// The notices told, and every answer of the service served, as the window's loop serves them.
void ShowAndAwaitAnswers()
{
    ShowAllowanceNotices(HWND_DESKTOP);
    desktop::WaitForNoticeAnswers();
}

class AllowanceNotices : public NoticeBusTest {
protected:
    void SetUp() override
    {
        NoticeBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(CountLoopback(0, 0, 0), WriteOutcome::Written);
        ASSERT_EQ(usage::SetUsagePlan("lo", {14, kMiB, false}), WriteOutcome::Written);
    }

    // The process's store closed, so the next write opens it as a new start does.
    void Reopen()
    {
        ::setenv("TARNWICK_STATE_DIR", (Dir() / "elsewhere").c_str(), 1);
        EXPECT_EQ(usage::SetUsagePlan("lo", {}), WriteOutcome::Failed);
        ::setenv("TARNWICK_STATE_DIR", (Dir() / "state").c_str(), 1);
    }
};

TEST_F(AllowanceNotices, GoToTheNotificationServiceOnceEachAMonth)
{
    StartService();
    ASSERT_EQ(CountLoopback(600 * 1024, 100 * 1024, 60), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{});

    ASSERT_EQ(CountLoopback(700 * 1024, 150 * 1024, 120), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: 80 % of the allowance used|lo has used 80 % of its 1 MiB allowance this "
                                "month (850 KiB); the month resets on the 14th."});
    ASSERT_EQ(CountLoopback(800 * 1024, 150 * 1024, 180), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{});

    ASSERT_EQ(CountLoopback(874 * 1024, 150 * 1024, 240), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: allowance used up|lo has used all of its 1 MiB allowance this month "
                                "(1.00 MiB); the month resets on the 14th."});

    Reopen();
    ASSERT_EQ(CountLoopback(1000 * 1024, 200 * 1024, 300), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{}) << "told before the store was opened anew";

    // 14 Jan, a month of its own.
    ASSERT_EQ(CountLoopback(1800 * 1024, 250 * 1024, 11 * kDay), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: 80 % of the allowance used|lo has used 80 % of its 1 MiB allowance this "
                                "month (850 KiB); the month resets on the 14th."});
    EXPECT_EQ(Boxes(), Lines{}) << "a notice the service took needs no box";
}

TEST_F(AllowanceNotices, AreShownInTheErrorBoxWhereNoServiceAnswers)
{
    ASSERT_EQ(CountLoopback(900 * 1024, 124 * 1024, 60), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Boxes(), Lines{"lo has used all of its 1 MiB allowance this month (1.00 MiB); the month resets on the "
                             "14th."});
    ShowAndAwaitAnswers();
    EXPECT_EQ(Boxes(), Lines{}) << "each notice is told once";
}

// The window's thread hands the notice over and goes on: the box waits for the service's answer,
// and a service that keeps silent gets its box once the wait has run out.
TEST_F(AllowanceNotices, LeaveTheWindowToItsWorkWhileTheServiceIsSilent)
{
    StartService(true);
    ASSERT_EQ(CountLoopback(900 * 1024, 124 * 1024, 60), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Boxes(), Lines{}) << "shown before the service answered";
    desktop::WaitForNoticeAnswers();
    EXPECT_EQ(Boxes(), Lines{"lo has used all of its 1 MiB allowance this month (1.00 MiB); the month resets on the "
                             "14th."});
    EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(AllowanceNotices, AreShownInTheErrorBoxWithoutASessionBus)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (Dir() / "no-bus").string()).c_str(), 1);
    ASSERT_EQ(CountLoopback(700 * 1024, 150 * 1024, 60), WriteOutcome::Written);
    ShowAndAwaitAnswers();
    EXPECT_EQ(Boxes(), Lines{"lo has used 80 % of its 1 MiB allowance this month (850 KiB); the month resets on the "
                             "14th."});
}

} // namespace
