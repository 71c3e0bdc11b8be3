#include "dialogs/resource_ids.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"

void WindowPositionChanged(const SWP* newAndOld)
{
    WinQueryWindowPos(hwndFrame, &settings.winPos);
    const SWP& now = newAndOld[0];
    const bool onlySized = (now.fl & ~(SWP_SIZE | SWP_NOADJUST)) == 0;
    if (onlySized && now.cx == desktopRect.xRight - desktopRect.xLeft && now.x == 2)
        WinPostMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdRestore), 0);
}
