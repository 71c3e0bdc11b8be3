#include "monitor/interface_table.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/main_window.h"
#include "window/row_layout.h"
#include "window/rows.h"

void AutoSizeFrame()
{
    if (cachehps == NULLHANDLE)
        return;
    const LONG shown = shownCount;
    LONG widest = 0;
    LONG rows = 0;
    {
        const TableTextsLock lock = LockTableTexts();
        for (size_t slot = 0; slot < kMaxInterfaces; ++slot) {
            if (!IsRow(slot, shown))
                continue;
            ++rows;
            widest = std::max(widest, TextWidth(cachehps, CopySlotTexts(lock, slot).line.data()) + 10);
        }
        // With no row yet (before the first cycle) the width comes from slot 0's line, the one
        // shown when nothing is displayed, so the window never collapses.
        if (rows == 0)
            widest = TextWidth(cachehps, CopySlotTexts(lock, 0).line.data()) + 10;
    }
    const LONG cx = widest + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    LONG decorations = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    if (settings.winFramed)
        decorations += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                       WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    const LONG cy = ClientHeight(shown, rows, lineHeight) + decorations;

    SWP current{};
    WinQueryWindowPos(hwndFrame, &current);
    if (current.x + current.y + current.cx + current.cy == 0)
        return;
    const Placement place = KeptOnDesktop(AnchoredPlacement(current.x, current.y, current.cx, current.cy, cx, cy),
                                          cx, cy, desktopRect);
    framePos = FramePos{place.x, place.y, cx, cy};
    WinSetWindowPos(hwndFrame, HWND_TOP, place.x, place.y, cx, cy, SWP_SIZE | SWP_MOVE);

    RECTL rect{};
    WinQueryWindowRect(hwndClient, &rect);
    WinInvalidateRect(hwndClient, &rect, FALSE);
}
