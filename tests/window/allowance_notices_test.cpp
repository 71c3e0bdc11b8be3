// The notices of a link reaching its allowance, from the usage store's writes to the desktop: on
// a private session bus of the test's own, to a notification service of its own that records
// each notice, told at 80 % and at all of it, not again after the store is opened anew, again
// the next month; and in the error box where no service takes them.
#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"
#include "platform/usage.h"
#include "support/session_bus.h"
#include "support/temp_dir.h"
#include "window/allowance_notices.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using usage::WriteOutcome;

namespace fs = std::filesystem;

// 3 Jan 2027 14:03 in Berlin; the month from the 14th ends on 13 Jan.
constexpr usage::WallMoment kJanuaryAfternoon{1'798'981'380, 3600};
constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::int64_t kDay = 86'400;

WriteOutcome CountLoopback(std::uint64_t received, std::uint64_t sent, std::int64_t second)
{
    const usage::LinkCounters links[] = {{"lo", "lo", 24, received, sent}};
    return usage::RecordUsage(links, std::chrono::seconds(second), {kJanuaryAfternoon.utcSeconds + second, 3600});
}

// A private session bus, its address in DBUS_SESSION_BUS_ADDRESS, and the boxes shown.
class AllowanceNotices : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!StartSessionBus(bus_))
            GTEST_SKIP() << "no dbus-daemon";
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& request) {
            const std::lock_guard lock(boxesMutex_);
            boxes_.push_back(request.text);
            return MBID_OK;
        });
        ASSERT_EQ(CountLoopback(0, 0, 0), WriteOutcome::Written);
        ASSERT_EQ(usage::SetUsagePlan("lo", {14, kMiB, false}), WriteOutcome::Written);
    }

    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        if (hmq_ != NULLHANDLE)
            WinDestroyMsgQueue(hmq_);
        if (hab_ != NULLHANDLE)
            WinTerminate(hab_);
        End(service_);
        End(bus_);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        TempDirTest::TearDown();
    }

    // The test's notification service on the bus, once it owns its name.
    void StartService()
    {
        const fs::path ready = Dir() / "ready";
        service_ = Spawn({"/usr/bin/python3", NOTIFICATION_SERVICE_PATH, Record().string(), ready.string()});
        ASSERT_GT(service_, 0);
        int status = 0;
        while (!fs::exists(ready)) {
            ASSERT_EQ(::waitpid(service_, &status, WNOHANG), 0) << "the notification service ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    fs::path Record() const { return Dir() / "notices"; }

    // What the service recorded since it was last asked, a line each.
    std::vector<std::string> Recorded()
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(Record()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(seen_), lines.end());
        seen_ = lines.size();
        return fresh;
    }

    std::vector<std::string> Boxes()
    {
        const std::lock_guard lock(boxesMutex_);
        return std::exchange(boxes_, {});
    }

    // The process's store closed, so the next write opens it as a new start does.
    void Reopen()
    {
        ::setenv("TARNWICK_STATE_DIR", (Dir() / "elsewhere").c_str(), 1);
        EXPECT_EQ(usage::SetUsagePlan("lo", {}), WriteOutcome::Failed);
        ::setenv("TARNWICK_STATE_DIR", (Dir() / "state").c_str(), 1);
    }

    using Lines = std::vector<std::string>;

private:
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    pid_t bus_ = -1;
    pid_t service_ = -1;
    std::size_t seen_ = 0;
    std::mutex boxesMutex_;
    std::vector<std::string> boxes_;
};

TEST_F(AllowanceNotices, GoToTheNotificationServiceOnceEachAMonth)
{
    StartService();
    ASSERT_EQ(CountLoopback(600 * 1024, 100 * 1024, 60), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{});

    ASSERT_EQ(CountLoopback(700 * 1024, 150 * 1024, 120), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: 80 % of the allowance used|lo has used 80 % of its 1 MiB allowance this "
                                "month (850 KiB); the month resets on the 14th."});
    ASSERT_EQ(CountLoopback(800 * 1024, 150 * 1024, 180), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{});

    ASSERT_EQ(CountLoopback(874 * 1024, 150 * 1024, 240), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: allowance used up|lo has used all of its 1 MiB allowance this month "
                                "(1.00 MiB); the month resets on the 14th."});

    Reopen();
    ASSERT_EQ(CountLoopback(1000 * 1024, 200 * 1024, 300), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{}) << "told before the store was opened anew";

    // 14 Jan, a month of its own.
    ASSERT_EQ(CountLoopback(1800 * 1024, 250 * 1024, 11 * kDay), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Recorded(), Lines{"Tarnwick|lo: 80 % of the allowance used|lo has used 80 % of its 1 MiB allowance this "
                                "month (850 KiB); the month resets on the 14th."});
    EXPECT_EQ(Boxes(), Lines{}) << "a notice the service took needs no box";
}

TEST_F(AllowanceNotices, AreShownInTheErrorBoxWhereNoServiceAnswers)
{
    ASSERT_EQ(CountLoopback(900 * 1024, 124 * 1024, 60), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Boxes(), Lines{"lo has used all of its 1 MiB allowance this month (1.00 MiB); the month resets on the "
                             "14th."});
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Boxes(), Lines{}) << "each notice is told once";
}

TEST_F(AllowanceNotices, AreShownInTheErrorBoxWithoutASessionBus)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (Dir() / "no-bus").string()).c_str(), 1);
    ASSERT_EQ(CountLoopback(700 * 1024, 150 * 1024, 60), WriteOutcome::Written);
    ShowAllowanceNotices(HWND_DESKTOP);
    EXPECT_EQ(Boxes(), Lines{"lo has used 80 % of its 1 MiB allowance this month (850 KiB); the month resets on the "
                             "14th."});
}

} // namespace
