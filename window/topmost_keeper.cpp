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
    while (keeperRunning) {
        // While the frame is being rebuilt the handle may name a destroyed window; the call
        // then fails and the next pass reaches the new frame.
        if (settings.winFloat)
            WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        SleepWhileRunning(keeperRunning, 1000);
    }
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
