#include "window/topmost_keeper.h"

#include "platform/pmwin.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/thread_stop.h"

std::atomic<LONG> keeperRunning{1};

void TopmostKeeper(ULONG)
{
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    for (;;) {
        // Nothing wakes the thread while float on top is off but the toggle that sets it.
        SleepUntil(keeperRunning, [] { return settings.winFloat != 0; });
        if (keeperRunning == 0)
            break;
        // While the frame is being rebuilt the handle may name a destroyed window; the post
        // then fails and the next pass reaches the new frame.
        WinPostMsg(hwndFrame, UM_KEEPONTOP, 0, 0);
        // On the second the monitor wakes on too.
        SleepSeconds(keeperRunning, 1);
    }
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
