#include "app/startup.h"

#include "app/options.h"
#include "dialogs/animation.h"
#include "dialogs/resources.h"
#include "dialogs/usage_chart.h"
#include "monitor/interface_table.h"
#include "monitor/launcher_thread.h"
#include "monitor/monitor_thread.h"
#include "platform/dos.h"
#include "platform/pmerr.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"
#include "state/thread_start.h"
#include "state/thread_stop.h"
#include "window/allowance_notices.h"
#include "window/client_window.h"
#include "window/main_window.h"
#include "window/rows.h"
#include "window/topmost_keeper.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int TarnwickMain(int argc, const char* const argv[])
{
    // Answered before the display is opened and before the settings folder is claimed, so they
    // work from a terminal without a display and while another copy runs.
    if (const std::optional<int> answered = AnswerInformationRequest(argc, argv, stdout, stderr))
        return *answered;
    RegisterProgramResources();
    mainHab = WinInitialize(0);
    // A failure here surfaces as the class registration's failure below, except that of a
    // display that cannot be reached or of limits too tight to run under: then not even a box
    // can be shown, and the layer has said why on standard error.
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    if (mainHmq == NULLHANDLE) {
        const USHORT error = ERRORIDERROR(WinGetLastError(mainHab));
        if (error == PMERR_NOT_IN_A_PM_SESSION || error == PMERR_RESOURCE_DEPLETION)
            std::exit(kStartupFailure);
    }
    ParseOptions(argc, argv);
    // Started again (autostart and the menu both) on the same settings: the running copy comes
    // forward instead of a second window whose settings would be saved over the first one's.
    if (!WinClaimUserProfile(mainHab)) {
        std::fputs("tarnwick: already running with these settings; its window was brought to the front\n", stderr);
        WinDestroyMsgQueue(mainHmq);
        WinTerminate(mainHab);
        return EXIT_SUCCESS;
    }
    if (!WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0) ||
        !WinRegisterClass(mainHab, kUsageChartClass, UsageChartProc, CS_SIZEREDRAW, 0)) {
        ShowPmError(WinGetLastError(mainHab), "WinRegisterClass", HWND_DESKTOP);
        std::exit(kStartupFailure);
    }
    WinQueryWindowRect(HWND_DESKTOP, &desktopRect);
    LoadSettings();
    // A thread that cannot start is done without; one that started is waited for at the end.
    TID monitor = 0;
    TID keeper = 0;
    // The monitor's first cycle reads the kernel's tables while the window is being made, and
    // its relayout shows the frame, fitted to the rows it found.
    const bool monitorStarted = StartThread(monitor, MonitorThread, "interface monitor");
    CreateMainWindow(FirstShow::LaidOut);
    // A cycle that had its rows before the frame was there (it clears forceRelayout before it
    // reads hwndFrame, which is stored before this reads the flag) sent its relayout nowhere:
    // it is made here. Its repaint went nowhere too, and the frame may have taken its title
    // before the cycle wrote one: on a quiet machine no later cycle would bring it, so the
    // repaint is asked for here as well. Without the monitor the frame shows the no-connection
    // line.
    if (!monitorStarted || forceRelayout == 0) {
        AutoSizeFrame();
        ShowLaidOutFrame();
        WinPostMsg(hwndFrame, UM_REPAINT, 0, 0);
    }
    const bool keeperStarted = StartThread(keeper, TopmostKeeper, "float-on-top");
    // Settings that could not all be read are told once the window shows what was made of
    // them; the box stands over it while the program runs on. So is a usage store the monitor
    // kept aside, or an allowance reached, before the frame was there to be told.
    ShowDamagedProfiles(hwndFrame);
    ShowDamagedUsageStores(hwndFrame);
    ShowAllowanceNotices(hwndFrame);

    QMSG qmsg{};
    while (WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(mainHab, &qmsg);
    // Before the display goes: no launch or box begins any more.
    StopLaunches();

    if (WinIsWindow(mainHab, hwndFrame))
        WinDestroyWindow(hwndFrame);
    if (cachehps != NULLHANDLE)
        WinReleasePS(cachehps);
    WinDestroyMsgQueue(mainHmq);
    // Every thread ends before the process tears down what they use. After the queue: a
    // send to the main window the threads are still making (a relayout, a picture change, a
    // launcher's box) is then refused, not left waiting for this thread.
    StopRunning(monitorRunning);
    StopRunning(keeperRunning);
    if (monitorStarted)
        DosWaitThread(&monitor, DCWW_WAIT);
    if (keeperStarted)
        DosWaitThread(&keeper, DCWW_WAIT);
    // After the monitor, the only thread that asks for launches.
    EndLauncher();
    EndAnimation();
    // A shell reads 0 as success: a normal close is one, whatever the system's own TRUE is.
    return WinTerminate(mainHab) && !settingsUnsaved ? EXIT_SUCCESS : EXIT_FAILURE;
}
