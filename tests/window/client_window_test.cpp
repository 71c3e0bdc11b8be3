// Closing and saving through the client window procedure.
#include "monitor/interface_table.h"
#include "platform/prf.h"
#include "state/globals.h"
#include "state/settings.h"
#include "support/temp_dir.h"
#include "window/client_window.h"

#include <gtest/gtest.h>

namespace {

// Runs ClientWindowProc behind a real frame and checks what a close and a save request leave in
// the user profile and in monitorRunning. SetUp gives the frame a known place and the interval a
// known value, a test passes one message to the frame, and the Stored helpers read the profile
// entries back. The base fixture comes first because it points the profile at a fresh directory.
class ClientClosing : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        mainHab = WinInitialize(0);
        mainHmq = WinCreateMsgQueue(mainHab, 0);
        ASSERT_TRUE(WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0));
        ULONG flags = FCF_BORDER;
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "Tarnwick", 0,
                                       NULLHANDLE, 1, &hwndClient);
        ASSERT_NE(hwndFrame.load(), NULLHANDLE);
        WinSetWindowPos(hwndFrame, HWND_TOP, 11, 22, 333, 44, SWP_MOVE | SWP_SIZE);
        settings.winInt = 7;
    }
    void TearDown() override
    {
        // The queue goes before the anchor block it was created under, and the directory last.
        WinDestroyMsgQueue(mainHmq);
        WinTerminate(mainHab);
        TempDirTest::TearDown();
    }

    static LONG StoredInterval()
    {
        LONG value = 0;
        ULONG len = sizeof value;
        // A missing entry reads as -1, which cannot pass for the 7 set in SetUp.
        return PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", "Winint", &value, &len) ? value
                                                                                           : -1;
    }
    static SWP StoredPosition()
    {
        // Zeroed first, so a missing entry gives 0,0,0,0 and fails the comparison with
        // 11,22,333,44.
        SWP swp{};
        ULONG len = sizeof swp;
        PrfQueryProfileData(HINI_USERPROFILE, "zelquorbit", "Winpos", &swp, &len);
        return swp;
    }
};

TEST_F(ClientClosing, CloseStopsTheMonitorSavesAndEndsTheLoop)
{
    WinPostMsg(hwndFrame, WM_CLOSE, 0, 0);
    QMSG qmsg{};
    int dispatched = 0;
    // WinGetMsg returns FALSE on WM_QUIT, so that message ends the loop uncounted and only
    // WM_CLOSE makes up the 1.
    while (WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0)) {
        WinDispatchMsg(mainHab, &qmsg);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(monitorRunning, 0);
    EXPECT_EQ(StoredInterval(), 7);
    const SWP swp = StoredPosition();
    EXPECT_EQ((std::array{swp.x, swp.y, swp.cx, swp.cy}), (std::array<LONG, 4>{11, 22, 333, 44}));
}

TEST_F(ClientClosing, SaveApplicationSavesAndLeavesTheMonitorRunning)
{
    // Sent, not posted: the handler has finished before the checks below run.
    WinSendMsg(hwndFrame, WM_SAVEAPPLICATION, 0, 0);
    EXPECT_EQ(monitorRunning, 1);
    EXPECT_EQ(StoredInterval(), 7);
    // No WM_QUIT was posted: the next message is the one posted now.
    WinPostMsg(hwndFrame, WM_USER + 9, 0, 0);
    QMSG qmsg{};
    ASSERT_TRUE(WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_USER + 9);
}

} // namespace
