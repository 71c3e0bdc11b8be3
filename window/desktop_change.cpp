#include "state/globals.h"
#include "window/behaviour.h"
#include "window/main_window.h"

// A frame left off the screens by their change would stay lost until the rows next change
// its size; it comes back at once, by the rule every fit follows, and keeps its size.
void FollowDesktopChange()
{
    SWP current{};
    if (!WinQueryWindowPos(hwndFrame, &current) || current.cx <= 0 || current.cy <= 0)
        return;
    const FramePos place = PlacedOnMonitor(current, current.cx, current.cy);
    if (place.x == current.x && place.y == current.y)
        return;
    framePos = place;
    WinSetWindowPos(hwndFrame, HWND_TOP, place.x, place.y, place.cx, place.cy, SWP_MOVE);
}
