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
    const bool fullWidth = onlySized && now.cx == desktopRect.xRight - desktopRect.xLeft && now.x == kMaximisedClientInset;
    // A desktop's window manager maximises a frame by its own means, not by stretching the
    // client: its maximised state counts as the full width.
    if (fullWidth || (now.fl & SWP_MAXIMIZE))
        WinPostMsg(hwndFrame, WM_COMMAND, MPFROMSHORT(kCmdRestore), 0);
}
