// The window core without a display: handles, queues, sends and posts across threads.
#include "platform/dos.h"
#include "platform/pmerr.h"
#include "platform/pmwin.h"
#include "platform/testing/message_box_hook.h"
#include "support/window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Lies in the range from WM_USER up that is left to applications. The tests also post UM_TEST + 1
// and + 2, which TestProc logs and passes to the default procedure.
constexpr ULONG UM_TEST = WM_USER + 7;

std::atomic<std::thread::id> procThread;
std::atomic<bool> senderReturned{false};
std::atomic<bool> senderBlockedThroughout{false};
std::vector<ULONG> received; // main thread only

// Logs every message before handling it, so received shows the order of arrival. UM_TEST is
// answered with twice its first parameter, which lets a sender tell a real answer from the 0 of a
// failed send.
MRESULT TestProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    received.push_back(msg);
    if (msg == UM_TEST) {
        procThread = std::this_thread::get_id();
        // The sender must still be waiting while the procedure runs, up to its last step.
        senderBlockedThroughout = !senderReturned;
        return LONGFROMMP(mp1) * 2;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowCore : public WindowFixture {
protected:
    WindowCore() : WindowFixture("TEST", TestProc) {}

    void SetUp() override
    {
        // Cleared before the window is created, so that the WM_CREATE of hwnd is the first entry a
        // test finds.
        received.clear();
        senderReturned = false;
        senderBlockedThroughout = false;
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        hwnd = ObjectWindow();
        ASSERT_NE(hwnd, NULLHANDLE);
    }
    void TearDown() override
    {
        // A hook may refer to local variables of the test body, which are gone by now, so it is
        // removed before the rest is torn down.
        platform::SetMessageBoxHook(nullptr);
        WindowFixture::TearDown();
    }

    // Runs the message loop until WM_QUIT arrives.
    void RunLoop()
    {
        // WinGetMsg returns false for WM_QUIT, which is therefore never dispatched. The tests post
        // WM_CLOSE to end the loop, as the default procedure answers it with WM_QUIT.
        QMSG qmsg{};
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }

    HWND hwnd = NULLHANDLE;
};

TEST_F(WindowCore, SendFromAnotherThreadWaitsForTheProcedureAndGetsItsResult)
{
    MRESULT result = 0;
    std::thread sender([&] {
        result = WinSendMsg(hwnd, UM_TEST, MPFROMLONG(21), 0);
        // Set only after the send has returned. Had WinSendMsg come back early, the procedure
        // could find this true and record that the sender was not blocked.
        senderReturned = true;
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
    });
    // The send is carried out on this thread while it waits for messages, so the loop has to run
    // before the join; joining first would leave both threads waiting.
    RunLoop();
    sender.join();
    EXPECT_EQ(result, 42u);
    EXPECT_TRUE(senderBlockedThroughout);
    EXPECT_EQ(procThread.load(), std::this_thread::get_id());
}

TEST_F(WindowCore, PostReturnsAtOnceAndIsDeliveredInOrder)
{
    // Nobody reads the queue while the other thread posts: a post must not wait for that.
    std::thread poster([&] {
        EXPECT_TRUE(WinPostMsg(hwnd, UM_TEST + 1, 0, 0));
        EXPECT_TRUE(WinPostMsg(hwnd, UM_TEST + 2, 0, 0));
        EXPECT_TRUE(WinPostMsg(hwnd, WM_CLOSE, 0, 0));
    });
    // Joined before the loop starts: if a post waited for a reader, the test would hang here.
    poster.join();
    RunLoop();
    EXPECT_EQ(received, (std::vector<ULONG>{WM_CREATE, UM_TEST + 1, UM_TEST + 2, WM_CLOSE}));
}

TEST_F(WindowCore, DestroyedHandleFailsHarmlesslyFromAnyThread)
{
    const HWND stale = hwnd;
    ASSERT_TRUE(WinDestroyWindow(stale));
    // A new window may take the freed slot; the old handle must still name nothing.
    const HWND fresh = ObjectWindow();
    // Handles must differ even when the slot is used again, or the calls below would reach the new
    // window.
    ASSERT_NE(fresh, stale);
    EXPECT_FALSE(WinIsWindow(hab, stale));

    std::thread other([&] {
        EXPECT_EQ(WinSendMsg(stale, UM_TEST, MPFROMLONG(1), 0), 0u);
        // Errors are kept per thread, so this has to be asked on the thread whose send failed.
        EXPECT_EQ(WinGetLastError(NULLHANDLE), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
        EXPECT_EQ(WinGetLastError(NULLHANDLE), 0u) << "reading the error clears it";
        EXPECT_FALSE(WinPostMsg(stale, UM_TEST, 0, 0));
        EXPECT_FALSE(WinSetWindowPos(stale, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
        EXPECT_FALSE(WinDestroyWindow(stale));
        SWP swp{};
        EXPECT_FALSE(WinQueryWindowPos(stale, &swp));
    });
    other.join();
    // A send that had wrongly reached the new window would have been logged here.
    EXPECT_EQ(std::count(received.begin(), received.end(), UM_TEST), 0);
}

TEST_F(WindowCore, SendsRacingWithDestructionNeverReachAGoneWindow)
{
    std::atomic<bool> stop{false};
    // Atomic because both threads use it. The window may be destroyed between the hammer's load
    // and its call, which is the race under test.
    std::atomic<HWND> target{hwnd};
    std::vector<MRESULT> results;
    std::thread hammer([&] {
        while (!stop) {
            results.push_back(WinSendMsg(target, UM_TEST, MPFROMLONG(1), 0));
            WinSetWindowPos(target, HWND_TOP, 1, 2, 3, 4, SWP_MOVE | SWP_SIZE);
        }
    });
    for (int i = 0; i < 200; ++i) {
        WinDestroyWindow(target);
        target = ObjectWindow();
        // Serve what the other thread carried over, like a message loop would.
        WinPostMsg(target, UM_TEST + 1, 0, 0);
        QMSG qmsg{};
        // WinGetMsg would block on an empty queue; the message posted just before guarantees a
        // return. Waiting sends are served inside this call, and the fetched message itself is
        // dropped.
        WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0);
    }
    stop = true;
    // The hammer may be waiting in a send; the loop's end must release it.
    WinPostMsg(target, WM_CLOSE, 0, 0);
    RunLoop();
    // The hammer may start one more send after the loop has ended, and nobody would serve it.
    // Destroying the queue releases it, so the join cannot hang.
    WinDestroyMsgQueue(hmq);
    // Marks the queue as gone for the fixture's tear-down.
    hmq = NULLHANDLE;
    hammer.join();
    // Each send either reached a live window's procedure or failed cleanly.
    EXPECT_TRUE(std::all_of(results.begin(), results.end(),
                            [](MRESULT r) { return r == 0 || r == 2; }));
}

TEST_F(WindowCore, ClosingTheQueueReleasesAWaitingSender)
{
    std::atomic<bool> sending{false};
    // Starts at 1, so the 0 expected at the end can only come from WinSendMsg.
    MRESULT result = 1;
    std::thread sender([&] {
        sending = true;
        result = WinSendMsg(hwnd, UM_TEST, MPFROMLONG(5), 0);
    });
    // The flag is raised just before the send, so the queue may close before or during it. Both
    // orders must give 0; the procedure, had it run, would have answered 10.
    while (!sending)
        std::this_thread::yield();
    WinDestroyMsgQueue(hmq);
    hmq = NULLHANDLE;
    sender.join();
    EXPECT_EQ(result, 0u);
}

TEST_F(WindowCore, WindowPositionChangesReachTheWindowWithNewAndOldPosition)
{
    // Static, because a lambda can become a plain window procedure only without captures.
    static std::vector<SWP> seen;
    static constexpr auto proc = [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_WINDOWPOSCHANGED) {
            // The parameter points to two positions, the new one first and the old one second.
            // They are copied, as the pointer is used only while the message is handled.
            const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
            seen.push_back(swp[0]);
            seen.push_back(swp[1]);
        }
        return WinDefWindowProc(h, msg, mp1, mp2);
    };
    ASSERT_TRUE(WinRegisterClass(hab, "POS", proc, 0, 0));
    const HWND w = WinCreateWindow(HWND_OBJECT, "POS", "", 0, 10, 20, 30, 40, NULLHANDLE,
                                   HWND_TOP, 2, nullptr, nullptr);
    // With SWP_MOVE alone the size arguments are ignored, so the zeros leave the window at 30 by
    // 40.
    ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, 100, 200, 0, 0, SWP_MOVE));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ((std::array{seen[0].x, seen[0].y, seen[0].cx, seen[0].cy}),
              (std::array<LONG, 4>{100, 200, 30, 40}));
    EXPECT_EQ((std::array{seen[1].x, seen[1].y}), (std::array<LONG, 2>{10, 20}));
    EXPECT_EQ(seen[0].fl, SWP_MOVE);
    SWP now{};
    ASSERT_TRUE(WinQueryWindowPos(w, &now));
    EXPECT_EQ(now.x, 100);
    RECTL rect{};
    ASSERT_TRUE(WinQueryWindowRect(w, &rect));
    // The rectangle is relative to the window itself, so it starts at 0, 0 although the window was
    // moved to 100, 200.
    EXPECT_EQ((std::array{rect.xLeft, rect.yBottom, rect.xRight, rect.yTop}),
              (std::array<LONG, 4>{0, 0, 30, 40}));
}

TEST_F(WindowCore, FrameHandsCommandsAndClosingToItsClientAndSizesIt)
{
    HWND client = NULLHANDLE;
    const HWND frame = Frame(0, FCF_BORDER, "Title", client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    received.clear();
    // The frame has no answer of its own to UM_TEST and hands it to the client, whose TestProc
    // returns 4 * 2 = 8.
    EXPECT_EQ(WinSendMsg(frame, UM_TEST, MPFROMLONG(4), 0), 8u);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 5, 6, 70, 80, SWP_MOVE | SWP_SIZE));
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(client, &swp));
    const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    EXPECT_EQ(swp.cx, 70 - 2 * border);
    WinPostMsg(frame, WM_CLOSE, 0, 0);
    RunLoop();
    // Each message appears once: the send handed on, the client's resizing with the frame, and the
    // close posted to the frame.
    EXPECT_EQ(received, (std::vector<ULONG>{UM_TEST, WM_WINDOWPOSCHANGED, WM_CLOSE}));
}

TEST_F(WindowCore, PresentationParametersAreKeptReportedAndInheritedOnRequest)
{
    HWND client = NULLHANDLE;
    const HWND frame = Frame(0, 0, "", client);
    received.clear();
    const LONG colour = 0x0000FF;
    ASSERT_TRUE(WinSetPresParam(frame, PP_FOREGROUNDCOLOR, sizeof colour, &colour));
    // The length counts the terminating zero: 13 characters and 1 make the 14 that the query
    // returns below.
    ASSERT_TRUE(WinSetPresParam(client, PP_FONTNAMESIZE, 14, "10.System VIO"));
    // Only the client runs TestProc, so the one entry is its own change; setting the frame's
    // colour is not reported to it.
    EXPECT_EQ(received, (std::vector<ULONG>{WM_PRESPARAMCHANGED}));

    std::array<char, 50> font{};
    ULONG id = 0;
    EXPECT_EQ(WinQueryPresParam(client, PP_FONTNAMESIZE, 0, &id, font.size(), font.data(),
                                QPF_NOINHERIT),
              14u);
    EXPECT_STREQ(font.data(), "10.System VIO");
    EXPECT_EQ(id, PP_FONTNAMESIZE);

    // A value that no parameter has, to show that the failed query below writes nothing.
    LONG value = 77;
    EXPECT_EQ(WinQueryPresParam(client, PP_FOREGROUNDCOLOR, 0, nullptr, 4, &value, QPF_NOINHERIT),
              0u);
    EXPECT_EQ(value, 77) << "an absent parameter leaves the buffer alone";
    EXPECT_EQ(WinQueryPresParam(client, PP_FOREGROUNDCOLOR, 0, nullptr, 4, &value, 0), 4u);
    EXPECT_EQ(value, colour) << "without QPF_NOINHERIT the owner's parameter is taken";
}

TEST_F(WindowCore, BoxOfABackgroundThreadRunsOnTheDesktopThreadWhileTheCallerWaits)
{
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<std::thread::id> shownOn;
    // Runs on the thread that shows the box. Since that is the main thread, the vectors it fills
    // need no lock.
    platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        shownOn.push_back(std::this_thread::get_id());
        return MBID_OK;
    });
    std::thread::id callerId;
    ULONG answer = 0;
    std::thread caller([&] {
        callerId = std::this_thread::get_id();
        const HAB own = WinInitialize(0);
        WinCreateMsgQueue(own, 0);
        answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "caption", 1, MB_OK | MB_ERROR);
        // Posted after the answer has arrived, so the main thread's loop keeps running for as long
        // as the box needs it.
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        WinTerminate(own);
    });
    RunLoop();
    caller.join();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(answer, MBID_OK);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].style, MB_OK | MB_ERROR);
    EXPECT_EQ(boxes[0].caller, callerId);
    EXPECT_EQ(shownOn[0], std::this_thread::get_id());
}

TEST_F(WindowCore, AnchorBlocksAndQueuesBelongToTheirThread)
{
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "one queue per thread";
    // ERRORIDERROR strips the severity and leaves the bare error code.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_MSG_QUEUE_ALREADY_EXISTS);
    std::thread other([&] {
        EXPECT_FALSE(WinRegisterClass(hab, "X", TestProc, 0, 0)) << "another thread's anchor";
        const HAB own = WinInitialize(0);
        EXPECT_FALSE(WinRegisterClass(own, "X", TestProc, 0, 0)) << "no queue yet";
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(own)), PMERR_NO_MSG_QUEUE);
        EXPECT_TRUE(WinTerminate(own));
        // The first call has used up the anchor block, so ending it again must fail.
        EXPECT_FALSE(WinTerminate(own));
    });
    other.join();
}

} // namespace

TEST(DosThreads, WaitingReturnsOnceTheThreadHasEndedAndOnlyOnce)
{
    // Static so that the lambda, which must be a plain function for DosCreateThread, can reach it
    // without a capture.
    static std::atomic<ULONG> seen{0};
    seen = 0;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, [](ULONG param) {
                  // Delays the store, so a wait that returned early would find 0 and not 42.
                  DosSleep(50);
                  seen = param;
              }, 42, CREATE_READY, 32768),
              NO_ERROR);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(seen, 42u) << "the wait returned before the thread ended";
    // A successful wait uses up the thread's id, so a second one finds no such thread.
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID);
    TID never = 0;
    EXPECT_EQ(DosWaitThread(&never, DCWW_WAIT), ERROR_INVALID_THREADID);
}
