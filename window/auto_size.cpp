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
    const TableRows rows = CopyRows();
    LONG widest = 0;
    for (std::size_t i = 0; i < rows.count; ++i)
        widest = std::max(widest, RowTextsWidth(cachehps, rows.texts[i], rows.shown != 0));
    // With no row yet (before the first cycle) the width comes from slot 0's line, the one
    // shown when nothing is displayed, so the window never collapses.
    if (rows.count == 0)
        widest = RowTextsWidth(cachehps, CopySlotTexts(LockTableTexts(), 0), false);
    const LONG cx = widest + 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    LONG decorations = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    if (settings.winFramed)
        decorations += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) +
                       WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    const LONG cy = ClientHeight(rows.shown, static_cast<LONG>(rows.count), lineHeight) + decorations;

    SWP current{};
    WinQueryWindowPos(hwndFrame, &current);
    if (current.x + current.y + current.cx + current.cy == 0)
        return;
    const Placement place = KeptOnDesktop(AnchoredPlacement(current.x, current.y, current.cx, current.cy, cx, cy),
                                          cx, cy, desktopRect);
    framePos = FramePos{place.x, place.y, cx, cy};
    WinSetWindowPos(hwndFrame, HWND_TOP, place.x, place.y, cx, cy, SWP_SIZE | SWP_MOVE);
    InvalidateClient(hwndClient);
}
