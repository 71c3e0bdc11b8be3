#include "dialogs/resource_ids.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"

namespace {

// A client as wide as the desktop that stands this far in from its frame's left edge is a
// frame stretched over the desktop, which the restore command undoes.
constexpr LONG kMaximisedClientInset = 2;

} // namespace

void WindowPositionChanged(const SWP* newAndOld)
{
    WinQueryWindowPos(hwndFrame, &settings.winPos);
    const SWP& now = newAndOld[0];
    const bool onlySized = (now.fl & ~(SWP_SIZE | SWP_NOADJUST)) == 0;
    if (onlySized && now.cx == desktopRect.xRight - desktopRect.xLeft && now.x == kMaximisedClientInset)
        WinPostMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdRestore), 0);
}
