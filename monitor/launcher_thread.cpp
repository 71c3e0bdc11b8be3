#include "monitor/launcher_thread.h"

#include "monitor/dialup_launcher.h"
#include "platform/dos.h"
#include "platform/pmwin.h"
#include "state/globals.h"

#include <condition_variable>
#include <mutex>

namespace {

struct LauncherState {
    std::mutex lock;
    std::condition_variable work;
    int pending = 0;      // runs asked for and not yet begun
    bool ending = false;  // the program is ending: no run begins any more
    bool started = false; // a thread was started and not yet waited for
    TID thread = 0;
};

LauncherState& Launches()
{
    static LauncherState state;
    return state;
}

void LauncherThread(ULONG)
{
    // Its own anchor block and queue, as the monitor thread has: the launcher's boxes are
    // modal on the thread that shows them.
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
        DialupLauncher();
        hold.lock();
    }
    hold.unlock();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace

void RequestLaunch()
{
    LauncherState& state = Launches();
    const std::scoped_lock hold(state.lock);
    if (state.ending)
        return;
    ++state.pending;
    // A thread that cannot start leaves the request pending; the next request tries again.
    if (!state.started)
        state.started = DosCreateThread(&state.thread, LauncherThread, 0, CREATE_READY, kThreadStack) == NO_ERROR;
    state.work.notify_one();
}

void EndLauncher()
{
    LauncherState& state = Launches();
    {
        const std::scoped_lock hold(state.lock);
        state.ending = true;
        state.pending = 0;
        state.work.notify_one();
        if (!state.started)
            return;
        state.started = false;
    }
    DosWaitThread(&state.thread, DCWW_WAIT);
}
