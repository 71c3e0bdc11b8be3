#include "app/startup.h"

#include "app/options.h"
#include "dialogs/animation.h"
#include "dialogs/resources.h"
#include "monitor/monitor_thread.h"
#include "platform/dos.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"
#include "window/client_window.h"
#include "window/main_window.h"
#include "window/topmost_keeper.h"

#include <cstdlib>

int TarnwickMain(int argc, const char* const argv[])
{
    RegisterProgramResources();
    mainHab = WinInitialize(0);
    // A failure here surfaces as the class registration's failure below.
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    ParseOptions(argc, argv);
    if (!WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0)) {
        ShowPmError(WinGetLastError(mainHab), "WinRegisterClass", HWND_DESKTOP);
        std::exit(kStartupFailure);
    }
    WinQueryWindowRect(HWND_DESKTOP, &desktopRect);
    LoadSettings();
    CreateMainWindow();
    // Neither thread is waited for: they see their cleared flags after their current sleep,
    // and the end of the process stops them. A thread that cannot start is done without.
    TID tid = 0;
    DosCreateThread(&tid, MonitorThread, 0, CREATE_READY, kThreadStack);
    DosCreateThread(&tid, TopmostKeeper, 0, CREATE_READY, kThreadStack);

    QMSG qmsg{};
    while (WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(mainHab, &qmsg);

    if (WinIsWindow(mainHab, hwndFrame))
        WinDestroyWindow(hwndFrame);
    if (cachehps != NULLHANDLE)
        WinReleasePS(cachehps);
    WinDestroyMsgQueue(mainHmq);
    // After the queue: a picture change the thread is still sending is then refused, not
    // left waiting for this thread.
    EndAnimation();
    return static_cast<int>(WinTerminate(mainHab));
}
