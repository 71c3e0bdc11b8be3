// The notices of connections coming and going, from the monitor's queue to the desktop: on a
// private session bus of the test's own, to a notification service of its own that records
// each; and where no service takes them, nothing shown and one line on standard error.
#include "monitor/connection_notices.h"
#include "platform/desktop_notice.h"
#include "support/notice_bus.h"
#include "window/connection_notices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void QueueChange(bool up, const std::string& name, std::int64_t seconds, std::uint64_t received, std::uint64_t sent)
{
    ConnectionChange change{.up = up, .address = {10, 0, 0, 1}, .seconds = seconds, .received = received,
                            .sent = sent};
    name.copy(change.name.data(), name.size());
    QueueConnectionChange(change);
}

// The queued changes told, and every answer of the service served, as the window's loop serves
// them; what went to standard error meanwhile.
std::string ShowAndAwaitAnswers()
{
    testing::internal::CaptureStderr();
    ShowConnectionNotices();
    desktop::WaitForNoticeAnswers();
    return testing::internal::GetCapturedStderr();
}

class ConnectionNotices : public NoticeBusTest {};

TEST_F(ConnectionNotices, GoToTheNotificationServiceInTheOrderTheyCame)
{
    StartService();
    QueueChange(true, "ppp0", 0, 0, 0);
    QueueChange(false, "ppp0", 3720, 1'268'000, 90'112);
    EXPECT_EQ(ShowAndAwaitAnswers(), "");
    EXPECT_EQ(Recorded(), (Lines{"Tarnwick|ppp0 connected|ppp0 is up with the address 10.0.0.1.",
                                 "Tarnwick|ppp0 disconnected|ppp0 was up 1 h 02 min and received 1.21 MiB, sent "
                                 "88.0 KiB."}));
    EXPECT_EQ(ShowAndAwaitAnswers(), "");
    EXPECT_EQ(Recorded(), Lines{}) << "each change is told once";
    EXPECT_EQ(Boxes(), Lines{});
}

TEST_F(ConnectionNotices, WithoutAServiceShowNothingAndSaySoOnce)
{
    QueueChange(true, "ppp0", 0, 0, 0);
    QueueChange(false, "ppp0", 60, 1, 1);
    EXPECT_EQ(ShowAndAwaitAnswers(),
              "tarnwick: no notification service answers on the session bus: the connection notices are not shown\n");
    QueueChange(true, "ppp0", 0, 0, 0);
    EXPECT_EQ(ShowAndAwaitAnswers(), "") << "said once a run";
    EXPECT_EQ(Boxes(), Lines{}) << "no box, unlike the allowance notices";
}

} // namespace
