/*
 * Runs monitor code on a worker thread while the test's own thread serves an object window, and
 * turns the messages and launcher calls into one ordered list of strings. SetUp resets the shared
 * globals and publishes the window through hwndFrame. RunCycle then loads the tables and hands one
 * MonitorCycle to RunBesideFrame, whose message loop fills the log through RecordingProc.
 */
#include "recording_frame.h"

#include "monitor/rate_history.h"

#include "state/globals.h"
#include "state/settings.h"

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

std::mutex logLock;
Sequence recorded; // written by the frame's thread and the cycle's thread

// Takes logLock itself, so a caller must not hold it already: std::mutex is not recursive.
void Append(std::string entry)
{
    const std::scoped_lock hold(logLock);
    recorded.push_back(std::move(entry));
}

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case UM_RELAYOUT:
        Append("relayout " + std::to_string(shownCount.load()));
        return 0;
    case UM_REPAINT:
        Append("repaint");
        // The hook runs after Append has released logLock, and is tested first because calling an
        // empty std::function throws.
        if (MonitorTest::onRepaint)
            MonitorTest::onRepaint();
        return 0;
    case UM_USAGENOTICE:
        Append("usage notice");
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

template <std::size_t N>
std::string Text(const std::array<char, N>& field)
{
    return std::string(field.data());
}

} // namespace

void MonitorTest::SetUp()
{
    // Each test starts from the program's start state, whatever ran before it.
    shownCount = 1;
    forceRelayout = 1;
    monitorRunning = 1;
    settings.winInt = 1;
    settings.winList = 1;
    settings.winGraph = 0;
    showLan = 0;
    showLoopback = 0;
    showBits = 0;
    vpnDialup = 0;
    cellularDialup = 0;
    {
        const TableTextsLock lock = LockTableTexts();
        for (InterfaceSlot& slot : interfaceTable) {
            slot.shown = 0;
            slot.changed = 0;
            slot.lineText[0] = '\0';
            slot.inOctetsText[0] = '\0';
            slot.outOctetsText[0] = '\0';
            slot.rateText[0] = '\0';
        }
        SetNoConnectionTexts(lock);
        std::snprintf(titleText, sizeof titleText, "Tarnwick");
    }
    onRepaint = nullptr;
    recorded.clear();
    fixture::ResetUsage();
    SetStripColumns(kHistoryLength);

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(WinRegisterClass(hab, "RECORDING_FRAME", RecordingProc, 0, 0));
    frame = WinCreateWindow(HWND_OBJECT, "RECORDING_FRAME", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr,
                            nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    // Published last, once the window is known to exist; TearDown clears it before the queue goes.
    hwndFrame = frame;
}

void MonitorTest::TearDown()
{
    hwndFrame = NULLHANDLE;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// A message sent from the worker blocks until this thread handles it, so the loop must run before
// the join; joining first would hang. The default handling of WM_CLOSE posts WM_QUIT, on which
// WinGetMsg returns false and ends the loop. An exception leaving work would end the process.
Sequence MonitorTest::RunBesideFrame(const std::function<void()>& work)
{
    {
        const std::scoped_lock hold(logLock);
        recorded.clear();
    }
    std::thread worker([&] {
        work();
        // Posted after everything the work posted, so the loop below ends after those.
        WinPostMsg(frame, WM_CLOSE, 0, 0);
    });
    QMSG qmsg{};
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    worker.join();
    const std::scoped_lock hold(logLock);
    return recorded;
}

Sequence MonitorTest::RunCycle(const fixture::Tables& tables)
{
    // Set before the worker starts, because the tables are read without a lock.
    fixture::Serve(tables);
    return RunBesideFrame([this] {
        MonitorCycle(state, ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage()));
    });
}

void MonitorTest::RecordLaunch()
{
    Append("launch");
}

std::string LineText(std::size_t slot)
{
    // The temporary lock lives to the end of the full expression, so it covers the copy.
    return Text(CopySlotTexts(LockTableTexts(), slot).line);
}

std::string InOctetsText(std::size_t slot)
{
    return Text(CopySlotTexts(LockTableTexts(), slot).inOctets);
}

std::string OutOctetsText(std::size_t slot)
{
    return Text(CopySlotTexts(LockTableTexts(), slot).outOctets);
}

std::string RateText(std::size_t slot)
{
    return Text(CopySlotTexts(LockTableTexts(), slot).rate);
}

std::string Title()
{
    return Text(CopyTitleText(LockTableTexts()));
}
