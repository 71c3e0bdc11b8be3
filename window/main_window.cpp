#include "window/main_window.h"

#include "dialogs/resource_ids.h"
#include "monitor/interface_table.h"
#include "platform/pmgpi.h"
#include "platform/resources.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"
#include "window/check_mark.h"
#include "window/client_window.h"
#include "window/row_layout.h"
#include "window/status_icon.h"

#include <cstdlib>
#include <cstring>
#include <utility>

ULONG frameFlags = FCF_ICON | FCF_TASKLIST | FCF_BORDER | FCF_SIZEBORDER;
FramePos framePos{};
HPS cachehps = NULLHANDLE;
LONG lineHeight = 0;
LONG charWidth = 0;

namespace {

// A frame made to be shown laid out waits for its first fit. Main thread only.
bool frameAwaitsLayout = false;

[[noreturn]] void FailStart(PCSZ what, ERRORID error)
{
    ShowPmError(error, what, HWND_DESKTOP);
    std::exit(kStartupFailure);
}

void SetColourParam(HWND hwnd, ULONG id, LONG colour)
{
    WinSetPresParam(hwnd, id, sizeof colour, &colour);
}

} // namespace

// With a right edge of 1920, a frame at x 1800 and 300 wide would end at 2100, so x becomes 1620
// less the margin. The size is never reduced, so a frame wider than the desktop gets a negative x.
FramePos PlaceInsideDesktop(FramePos pos, const RECTL& desktop)
{
    if (pos.x + pos.cx > desktop.xRight)
        pos.x = desktop.xRight - pos.cx - kDesktopMargin;
    if (pos.y + pos.cy > desktop.yTop)
        pos.y = desktop.yTop - pos.cy - kDesktopMargin;
    return pos;
}

RECTL MonitorOf(const FramePos& pos)
{
    const RECTL frame{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Starts as the whole desktop, which stands if the query fills in nothing.
    RECTL monitor = desktopRect;
    WinQueryMonitorRect(HWND_DESKTOP, &frame, &monitor);
    return monitor;
}

FramePos PlacedOnMonitor(const SWP& current, LONG cx, LONG cy)
{
    const Placement place = KeptOnDesktop(AnchoredPlacement(current.x, current.y, current.cx, current.cy, cx, cy),
                                          cx, cy, MonitorOf(FramePos{current.x, current.y, current.cx, current.cy}));
    return FramePos{place.x, place.y, cx, cy};
}

void CreateMainWindow(FirstShow show)
{
    if (settings.winFramed)
        frameFlags |= kDecorationFlags;
    else
        frameFlags &= ~kDecorationFlags;

    // The menu bar's item of the status icon says why where the desktop has no status area.
    NameStatusIconItemForDesktop();
    HWND client = NULLHANDLE;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_DISABLED, &frameFlags, kClientClass,
                                          CopyTitleText(LockTableTexts()).data(), 0, NULLHANDLE, kFrameResources,
                                          &client);
    if (frame == NULLHANDLE)
        FailStart("hwndFrame is NULL. WinGetLastError", WinGetLastError(mainHab));
    hwndFrame = frame;
    hwndClient = client;

    WinSetPresParam(hwndClient, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(settings.font) + 1),
                    settings.font);
    SetColourParam(hwndClient, PP_BACKGROUNDCOLORINDEX, settings.backColour);
    SetColourParam(hwndClient, PP_FOREGROUNDCOLORINDEX, settings.fontColour);

    RecreateCachedPs();
    if (cachehps == NULLHANDLE)
        FailStart("cachehps is NULL. WinGetLastError", WinGetLastError(mainHab));

    FONTMETRICS metrics{};
    GpiQueryFontMetrics(cachehps, sizeof metrics, &metrics);
    lineHeight = metrics.lMaxBaselineExt;
    charWidth = metrics.lAveCharWidth;

    // The saved place is kept on the monitor it is on, or brought onto the nearest one when
    // that monitor is gone.
    const FramePos saved{settings.winPos.x, settings.winPos.y, settings.winPos.cx, settings.winPos.cy};
    framePos = PlaceInsideDesktop(saved, MonitorOf(saved));
    WinSetWindowPos(hwndFrame, HWND_TOP, framePos.x, framePos.y, framePos.cx, framePos.cy,
                    SWP_SIZE | SWP_MOVE | SWP_ACTIVATE);

    if (settings.winFramed) {
        const HWND menu = WinWindowFromID(hwndFrame, FID_MENU);
        SetCheckMark(menu, kCmdTitlebar, settings.winFramed);
        SetCheckMark(menu, kCmdFloatOnTop, settings.winFloat);
        SetCheckMark(menu, kCmdGraph, settings.winGraph);
        SetCheckMark(menu, kCmdRatesEachWay, settings.winEachWay);
        SetCheckMark(menu, kCmdWindowList, settings.winList);
        MarkStatusIconItem(menu);
        SetCheckMark(menu, kCmdNotices, settings.winNotices);
    }

    // The window manager's hint keeps the frame above windows activated over it; the
    // TopmostKeeper's raise alone would let them cover it until its next pass.
    WinSetKeepAbove(hwndFrame, settings.winFloat != 0);
    frameAwaitsLayout = show == FirstShow::LaidOut;
    if (!frameAwaitsLayout)
        WinEnableWindowUpdate(hwndFrame, TRUE);
    WinEnableWindow(hwndFrame, TRUE);
    // The icon tells the frame of clicks: a new frame takes them over.
    FollowStatusIcon();
}

void ShowLaidOutFrame()
{
    if (std::exchange(frameAwaitsLayout, false))
        WinEnableWindowUpdate(hwndFrame, TRUE);
}

void RecreateCachedPs()
{
    if (cachehps != NULLHANDLE) {
        WinReleasePS(cachehps);
        cachehps = NULLHANDLE;
    }
    cachehps = WinGetPS(hwndClient);
    if (cachehps == NULLHANDLE)
        return;
    GpiCreateLogColorTable(cachehps, 0, LCOLF_RGB, 0, 0, nullptr);
}
