#include "window/client_window.h"

#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "monitor/interface_table.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"
#include "state/thread_stop.h"
#include "window/allowance_notices.h"
#include "window/behaviour.h"
#include "window/connection_notices.h"
#include "window/check_mark.h"
#include "window/main_window.h"
#include "window/rows.h"
#include "window/status_icon.h"
#include "window/topmost_keeper.h"

namespace {

// Flips a setting and the check mark of its item on the frame's menu bar; without a menu bar
// there is nothing to mark.
void ToggleSetting(std::atomic<LONG>& setting, USHORT item)
{
    setting = setting == 0 ? 1 : 0;
    SetCheckMark(WinWindowFromID(hwndFrame, FID_MENU), item, setting);
}

// The dialog runs modally; the Startup-objects dialog finds itself through currentDialog while
// it runs. A dialog that cannot be loaded leaves no window, and the calls after fail at once.
void RunLoadedDialog(PFNWP procedure, ULONG id)
{
    currentDialog = WinLoadDlg(HWND_DESKTOP, hwndClient, procedure, NULLHANDLE, id, nullptr);
    WinProcessDlg(currentDialog);
    WinDestroyWindow(currentDialog);
}

void Command(HWND hwnd, USHORT id)
{
    switch (id) {
    case kCmdExit:
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        break;
    case kCmdInterval:
        RunLoadedDialog(IntervalDialog, kIntervalDialog);
        break;
    case kCmdStartup:
        RunLoadedDialog(StartupObjectsDialog, kStartupDialog);
        break;
    case kCmdUsage:
        RunLoadedDialog(UsageDialog, kUsageDialog);
        break;
    case kCmdDevices:
        RunLoadedDialog(DevicesDialog, kDevicesDialog);
        break;
    case kCmdFont:
        ChooseClientFont(hwndClient);
        break;
    case kCmdColours:
        RunLoadedDialog(ColoursDialog, kColoursDialog);
        break;
    case kCmdAbout:
        WinDlgBox(HWND_DESKTOP, hwndClient, AboutDialog, NULLHANDLE, kAboutDialog, nullptr);
        break;
    case kCmdFloatOnTop:
        ToggleSetting(settings.winFloat, kCmdFloatOnTop);
        WinSetKeepAbove(hwndFrame, settings.winFloat != 0);
        // The TopmostKeeper sleeps without a timer while the setting is off.
        WakeSleepers();
        break;
    case kCmdGraph:
        // The rows grow or shrink by their strips.
        ToggleSetting(settings.winGraph, kCmdGraph);
        AutoSizeFrame();
        break;
    case kCmdRatesEachWay:
        // The monitor rewrites the rates in their other form, and lays the rows out again, at
        // its next cycle.
        ToggleSetting(settings.winEachWay, kCmdRatesEachWay);
        break;
    case kCmdHide:
        HideMenuRowLink();
        break;
    case kCmdShowHidden:
        RunLoadedDialog(HiddenLinksDialog, kHiddenLinksDialog);
        break;
    case kCmdTitlebar:
        ToggleTitleBar();
        break;
    case kCmdWindowList:
        ToggleSetting(settings.winList, kCmdWindowList);
        break;
    case kCmdStatusIcon:
        ToggleStatusIcon();
        break;
    case kCmdNotices:
        // The monitor reads it as connections come and go.
        ToggleSetting(settings.winNotices, kCmdNotices);
        break;
    case kCmdRestore:
        WinSetWindowPos(WinQueryWindow(hwnd, QW_PARENT), HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
        break;
    default:
        break;
    }
}

} // namespace

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        PaintClient(hwnd);
        return 0;
    case UM_REPAINT:
        ApplyTitleText();
        WidenForGrownTexts();
        InvalidateChangedRows(hwnd);
        FollowStatusIcon();
        return 0;
    case UM_RELAYOUT:
        AutoSizeFrame();
        ShowLaidOutFrame();
        return 0;
    case UM_KEEPONTOP:
        WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        return 0;
    case UM_USAGENOTICE:
        ShowDamagedUsageStores(hwndFrame);
        ShowAllowanceNotices(hwndFrame);
        return 0;
    case UM_CONNECTIONNOTICE:
        ShowConnectionNotices();
        return 0;
    case UM_STATUSICON:
        StatusIconEvent(LONGFROMMP(mp1));
        return 0;
    case WM_COMMAND:
        Command(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_QUERYTIP:
        return QueryRowTip(hwnd, mp1, static_cast<TIPINFO*>(PVOIDFROMMP(mp2)));
    case WM_BUTTON2DOWN:
        ShowPopupMenu(MenuPlace::AtPointer, SlotAtPointer(hwnd, mp1));
        return 0;
    case WM_CONTEXTMENU:
        ShowPopupMenu(SHORT2FROMMP(mp2) != 0 ? MenuPlace::AtPointer : MenuPlace::AtWindow);
        return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2MOTIONSTART:
        DragMoveFrame(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED:
        WindowPositionChanged(static_cast<const SWP*>(PVOIDFROMMP(mp1)));
        return 0;
    case WM_DESKTOPCHANGED:
        FollowDesktopChange();
        return 0;
    case WM_SYSCOLORCHANGE:
        // The default pair and the shades standing out from it are the desktop's colours of
        // the moment, taken at each paint.
        InvalidateClient(hwnd);
        return 0;
    case WM_PRESPARAMCHANGED:
        PresentationChanged(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        // The background threads leave their sleeps at once; the teardown waits for them.
        StopRunning(monitorRunning);
        StopRunning(keeperRunning);
        // A close the user asked for is told of a save that failed; at a shut-down signal
        // standard error and the exit status tell it.
        if (!SaveSettings())
            ShowSaveFailure();
        // A file damaged while the program ran was kept aside by the save.
        ShowDamagedProfiles(HWND_DESKTOP);
        // The default handling posts WM_QUIT, which ends the message loop.
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SAVEAPPLICATION:
        SaveSettings();
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
