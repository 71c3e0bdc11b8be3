#include "monitor/launcher_thread.h"

#include "monitor/dialup_launcher.h"
#include "platform/dos.h"
#include "platform/pmwin.h"
#include "state/thread_start.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// A thread started on first need and waited for at the end.
struct Started {
    bool running = false;
    TID thread = 0;
};

struct LauncherState {
    std::mutex lock;
    std::condition_variable work;   // a run was asked for, or the end came
    std::condition_variable report; // a box waits to be shown, or the end came
    int pending = 0;                // runs asked for and not yet begun
    std::deque<PmMessage> boxes;    // run messages not yet shown
    bool ending = false;            // the program is ending: nothing begins any more
    Started launcher;
    Started reporter;
};

LauncherState& Launches()
{
    static LauncherState state;
    return state;
}

bool Ending()
{
    LauncherState& state = Launches();
    const std::scoped_lock hold(state.lock);
    return state.ending;
}

// Under the state's lock. A thread that cannot start leaves its work waiting; the next need
// tries again.
void StartOnce(Started& started, PFNTHREAD function, const char* name)
{
    if (!started.running)
        started.running = StartThread(started.thread, function, name);
}

void ReporterThread(ULONG)
{
    LauncherState& state = Launches();
    std::unique_lock hold(state.lock);
    for (;;) {
        state.report.wait(hold, [&] { return state.ending || !state.boxes.empty(); });
        if (state.ending)
            break;
        const PmMessage message = std::move(state.boxes.front());
        state.boxes.pop_front();
        hold.unlock();
        ShowPmMessage(message, HWND_DESKTOP);
        hold.lock();
    }
}

void LauncherThread(ULONG)
{
    // Its own anchor block and queue, as the monitor thread has.
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    LauncherState& state = Launches();
    std::unique_lock hold(state.lock);
    for (;;) {
        state.work.wait(hold, [&] { return state.ending || state.pending > 0; });
        if (state.ending)
            break;
        --state.pending;
        hold.unlock();
        const std::optional<PmMessage> message = DialupLauncher(Ending);
        hold.lock();
        // A link that keeps coming up with the same unknown ID asks for one box, not a pile.
        if (message && !state.ending && std::find(state.boxes.begin(), state.boxes.end(), *message) == state.boxes.end()) {
            state.boxes.push_back(*message);
            StartOnce(state.reporter, ReporterThread, "launch report");
            state.report.notify_one();
        }
    }
    hold.unlock();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

void WaitFor(Started& started)
{
    if (started.running)
        DosWaitThread(&started.thread, DCWW_WAIT);
    started.running = false;
}

} // namespace

void RequestLaunch()
{
    LauncherState& state = Launches();
    const std::scoped_lock hold(state.lock);
    if (state.ending)
        return;
    ++state.pending;
    StartOnce(state.launcher, LauncherThread, "launcher");
    state.work.notify_one();
}

void StopLaunches()
{
    LauncherState& state = Launches();
    const std::scoped_lock hold(state.lock);
    state.ending = true;
    state.pending = 0;
    state.boxes.clear();
    state.work.notify_one();
    state.report.notify_one();
}

void EndLauncher()
{
    StopLaunches();
    LauncherState& state = Launches();
    // Only this (the main) thread starts waiting, after no thread can be started any more.
    WaitFor(state.launcher);
    WaitFor(state.reporter);
}
