// The frame window: its decoration around the client and the messages it hands on.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <algorithm>

namespace platform {

RECTL FrameInsets(ULONG frameFlags)
{
    LONG bx = 0;
    LONG by = 0;
    if (frameFlags & FCF_SIZEBORDER) {
        bx = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
        by = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    } else if (frameFlags & (FCF_BORDER | FCF_DLGBORDER)) {
        bx = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
        by = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    }
    LONG top = by;
    if (frameFlags & FCF_TITLEBAR)
        top += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    if (frameFlags & FCF_MENU)
        top += WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    return RECTL{bx, by, bx, top};
}

RECTL FrameClientRect(ULONG frameFlags, LONG cx, LONG cy)
{
    const RECTL insets = FrameInsets(frameFlags);
    return RECTL{insets.xLeft, insets.yBottom, std::max(insets.xLeft, cx - insets.xRight),
                 std::max(insets.yBottom, cy - insets.yTop)};
}

namespace {

// The menu bar spans the frame's inside just above the client.
void LayoutMenu(WindowRecord& frame, const RECTL& clientRect)
{
    const std::shared_ptr<WindowRecord> menu = FindWindow(WinWindowFromID(frame.hwnd, FID_MENU));
    if (!menu)
        return;
    const LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    ChangeWindowPos(*menu,
                    SWP{0, height, clientRect.xRight - clientRect.xLeft, clientRect.yTop,
                        clientRect.xLeft, NULLHANDLE, menu->hwnd, 0, 0},
                    SWP_MOVE | SWP_SIZE);
    HostDisplay().ApplyPos(*menu, SWP_MOVE | SWP_SIZE, NULLHANDLE);
}

// Fits the client into the frame after the frame moved or changed size. The client hears of a
// frame move too (as a move), so it always knows where its frame stands, and of the frame
// being maximised (SWP_MAXIMIZE).
void LayoutClient(WindowRecord& frame, const SWP& newFrame, const SWP& oldFrame)
{
    const RECTL rect = FrameClientRect(frame.frameFlags, newFrame.cx, newFrame.cy);
    LayoutMenu(frame, rect);
    const HWND clientHandle = WinWindowFromID(frame.hwnd, FID_CLIENT);
    const std::shared_ptr<WindowRecord> client = FindWindow(clientHandle);
    if (!client)
        return;
    const SWP target{0, rect.yTop - rect.yBottom, rect.xRight - rect.xLeft, rect.yBottom,
                     rect.xLeft, NULLHANDLE, clientHandle, 0, 0};
    ULONG fl = newFrame.fl & SWP_MAXIMIZE;
    if (target.cx != client->pos.cx || target.cy != client->pos.cy)
        fl |= SWP_SIZE;
    if (target.x != client->pos.x || target.y != client->pos.y || newFrame.x != oldFrame.x ||
        newFrame.y != oldFrame.y)
        fl |= SWP_MOVE;
    if (fl == 0)
        return;
    ChangeWindowPos(*client, target, fl | SWP_NOADJUST);
    HostDisplay().ApplyPos(*client, fl, NULLHANDLE);
}

} // namespace

MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> frame = FindWindow(hwnd);
    if (!frame)
        return 0;
    if (msg == WM_WINDOWPOSCHANGED) {
        const auto* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
        LayoutClient(*frame, swp[0], swp[1]);
        return 0;
    }
    // Commands, closing, saving, context menus, changes of the desktop and the program's own
    // messages belong to the client.
    const bool forClient = msg == WM_COMMAND || msg == WM_CLOSE || msg == WM_SAVEAPPLICATION ||
                           msg == WM_CONTEXTMENU || msg == WM_DESKTOPCHANGED ||
                           msg == WM_SYSCOLORCHANGE || msg >= WM_USER;
    if (forClient) {
        if (const std::shared_ptr<WindowRecord> client =
                FindWindow(WinWindowFromID(hwnd, FID_CLIENT)))
            return CallWindowProc(*client, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace platform
