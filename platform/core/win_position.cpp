// Window placement, state and the queries about windows and the desktop.
#include "platform/core/display_driver.h"
#include "platform/core/monitors.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/testing/invalidation_hook.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Desktop facts come from the display, which only its own thread may touch.
template <typename R, typename F>
R AskDisplay(R fallback, F&& fn)
{
    // On the desktop thread itself CallOnQueue runs fn straight away. From another thread the call
    // is carried over and waited for, and fallback comes back if the queue closes first.
    if (const std::shared_ptr<MessageQueue> queue = DisplayQueue())
        return CallOnQueue(*queue, fallback, std::forward<F>(fn));
    return fn();
}

RECTL DesktopRect()
{
    return AskDisplay(RECTL{0, 0, 0, 0}, [] { return HostDisplay().DesktopRect(); });
}

// Guards invalidationHook, which one thread may replace while another reports.
std::mutex invalidationMutex;
InvalidationHook invalidationHook;

void ReportInvalidation(const WindowRecord& window, const RECTL* rect)
{
    InvalidationHook hook;
    {
        // The hook is copied under the lock and called after it is released, so a hook that itself
        // calls SetInvalidationHook does not block on the mutex its own thread holds.
        const std::lock_guard lock(invalidationMutex);
        hook = invalidationHook;
    }
    // A null rect means the whole window, reported in the window's own coordinates with its origin
    // at 0, 0.
    if (hook)
        hook(window.hwnd, rect ? *rect : RECTL{0, 0, window.pos.cx, window.pos.cy});
}

// The flags WinSetWindowPos hands on to the display. Others, such as SWP_NOADJUST, still reach the
// window in the fl of its message but are masked out of ApplyPos.
constexpr ULONG kPositionFlags = SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_HIDE |
                                 SWP_ACTIVATE | SWP_DEACTIVATE | SWP_MINIMIZE | SWP_MAXIMIZE |
                                 SWP_RESTORE;

} // namespace

void SetInvalidationHook(InvalidationHook hook)
{
    // An empty hook ends the reporting. A report that has already copied the old hook can still
    // call it after this returns.
    const std::lock_guard lock(invalidationMutex);
    invalidationHook = std::move(hook);
}

// Must run on the window's owner thread, as it calls the procedure directly. It changes the record
// only; callers such as WinSetWindowPos and LayoutClient pass the change to the display afterwards
// with ApplyPos.
void ChangeWindowPos(WindowRecord& window, const SWP& newPos, ULONG fl)
{
    // Both entries start as the old position, so a field whose flag is missing keeps its value:
    // with SWP_SIZE alone, newPos.x is ignored. FrameWindowProc relies on this order, new first,
    // to see whether the frame moved.
    std::array<SWP, 2> swp{window.pos, window.pos}; // new, old
    SWP& pos = swp[0];
    if (fl & SWP_MOVE) {
        pos.x = newPos.x;
        pos.y = newPos.y;
    }
    if (fl & SWP_SIZE) {
        // A negative size is stored as 0, so a cx of -5 becomes 0.
        pos.cx = std::max<LONG>(newPos.cx, 0);
        pos.cy = std::max<LONG>(newPos.cy, 0);
    }
    // Hiding is handled after showing, so with both flags set the window ends up hidden.
    if (fl & SWP_SHOW)
        window.style |= WS_VISIBLE;
    if (fl & SWP_HIDE)
        window.style &= ~WS_VISIBLE;
    pos.fl = fl;
    pos.hwnd = window.hwnd;
    // The record is updated before the message goes out, so a procedure that queries or changes
    // its position works from the new one. The message points into the local array, so that
    // pointer is good only during the call.
    window.pos = pos;
    CallWindowProc(window, WM_WINDOWPOSCHANGED, MPFROMP(swp.data()), 0);
}

} // namespace platform

using namespace platform;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        // The SWP fields run in the reverse order of the parameters: fl, cy, cx, y, x. ApplyPos
        // receives no coordinates, so the record has to hold the new ones before it is called.
        ChangeWindowPos(window, SWP{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0}, fl);
        HostDisplay().ApplyPos(window, fl & kPositionFlags, hwndInsertBehind);
        return BOOL{TRUE};
    });
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp)
{
    if (!pswp) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // The desktop is answered from the display's rectangle, not from a window record. A rectangle
    // of 0, 0, 1920, 1080 gives cx 1920 and cy 1080 at position 0, 0.
    if (hwnd == HWND_DESKTOP) {
        const RECTL desktop = DesktopRect();
        *pswp = SWP{0, desktop.yTop - desktop.yBottom, desktop.xRight - desktop.xLeft,
                    desktop.yBottom, desktop.xLeft, NULLHANDLE, HWND_DESKTOP, 0, 0};
        return TRUE;
    }
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        *pswp = window.pos;
        return BOOL{TRUE};
    });
}

BOOL WinQueryMonitorRect(HWND hwndDesktop, const RECTL* prclWindow, RECTL* prclMonitor)
{
    if (hwndDesktop != HWND_DESKTOP || prclMonitor == nullptr) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // The list is empty when the display names no monitors or the queue closed first. The whole
    // desktop then stands in, and ChooseMonitor is never given an empty list.
    const std::vector<RECTL> monitors =
        AskDisplay(std::vector<RECTL>{}, [] { return HostDisplay().MonitorRects(); });
    *prclMonitor = monitors.empty() ? DesktopRect() : ChooseMonitor(monitors, prclWindow);
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl)
{
    if (!prcl) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    if (hwnd == HWND_DESKTOP) {
        *prcl = DesktopRect();
        return TRUE;
    }
    // Unlike WinQueryWindowPos this gives the window's own coordinates, so the origin is 0, 0
    // wherever the window stands.
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        *prcl = RECTL{0, 0, window.pos.cx, window.pos.cy};
        return BOOL{TRUE};
    });
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    return OnWindowThread(hwnd, HWND{NULLHANDLE}, [&](WindowRecord& window) {
        switch (cmd) {
        case QW_PARENT:
            return window.parent;
        case QW_OWNER:
            return window.owner;
        default:
            // This may run on another thread; CallOnQueue carries the error id back to the
            // caller's thread.
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return HWND{NULLHANDLE};
        }
    });
}

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    return OnWindowThread(hwndParent, HWND{NULLHANDLE}, [&](WindowRecord& parent) {
        // The first child with the id wins, and handles that no longer have a record are passed
        // over. FrameWindowProc and the layout find the client and the menu this way.
        for (const HWND child : parent.children)
            if (const std::shared_ptr<WindowRecord> record = FindWindow(child);
                record && record->id == id)
                return child;
        return HWND{NULLHANDLE};
    });
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        if (fEnable)
            window.style &= ~WS_DISABLED;
        else
            window.style |= WS_DISABLED;
        HostDisplay().ApplyStyle(window);
        return BOOL{TRUE};
    });
}

BOOL WinSetKeepAbove(HWND hwndFrame, BOOL fAbove)
{
    return OnWindowThread(hwndFrame, BOOL{FALSE}, [&](WindowRecord& window) {
        // Only frames can be kept above; another kind of window is refused before its record
        // changes.
        if (window.kind != WindowKind::Frame) {
            SetLastError(PMERR_INVALID_PARAMETERS);
            return BOOL{FALSE};
        }
        window.keepAbove = fAbove != FALSE;
        HostDisplay().ApplyKeepAbove(window);
        return BOOL{TRUE};
    });
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    // FALSE also comes back for a stale handle, with PMERR_INVALID_HWND set as the last error.
    return OnWindowThread(hwnd, BOOL{FALSE}, [](WindowRecord& window) {
        return window.style & WS_DISABLED ? BOOL{FALSE} : BOOL{TRUE};
    });
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, [](WindowRecord& window) {
        // Reads the window's own style bit only; whether its parent is visible plays no part.
        return window.style & WS_VISIBLE ? BOOL{TRUE} : BOOL{FALSE};
    });
}

// Turning updates on makes the window visible, as the frame creation relies on; turning them
// off only stops the drawing.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        window.updateEnabled = fEnable != FALSE;
        if (fEnable)
            window.style |= WS_VISIBLE;
        HostDisplay().ApplyStyle(window);
        return BOOL{TRUE};
    });
}

BOOL WinSetFocus(HWND /*hwndDesktop*/, HWND hwndNewFocus)
{
    return OnWindowThread(hwndNewFocus, BOOL{FALSE}, [](WindowRecord& window) {
        HostDisplay().Focus(window);
        return BOOL{TRUE};
    });
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        window.text = pszText ? pszText : "";
        HostDisplay().ApplyText(window);
        return BOOL{TRUE};
    });
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, char* pchBuffer)
{
    // The buffer needs room for at least the terminator. A length of 0 would also turn
    // cchBufferMax - 1 into a huge size_t below.
    if (!pchBuffer || cchBufferMax <= 0) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    return OnWindowThread(hwnd, LONG{0}, [&](WindowRecord& window) {
        // Longer text is cut to leave room for the terminator: "Hello" with a buffer of 4 copies
        // "Hel" and returns 3.
        const size_t n = std::min(window.text.size(), static_cast<size_t>(cchBufferMax - 1));
        std::memcpy(pchBuffer, window.text.data(), n);
        pchBuffer[n] = '\0';
        return static_cast<LONG>(n);
    });
}

LONG WinQuerySysValue(HWND /*hwndDesktop*/, LONG iSysValue)
{
    return AskDisplay(LONG{0}, [&] { return HostDisplay().SysValue(iSysValue); });
}

BOOL WinQueryPointerPos(HWND /*hwndDesktop*/, POINTL* pptl)
{
    if (!pptl) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *pptl = AskDisplay(POINTL{0, 0}, [] { return HostDisplay().PointerPos(); });
    return TRUE;
}

LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip, HRGN hrgnUpdate,
                     RECTL* prclUpdate, ULONG rgfsw)
{
    // Only one form is served: a given scroll rectangle, no clipping, no update region, and
    // SW_INVALIDATERGN as the sole flag.
    if (!prclScroll || prclClip || hrgnUpdate != NULLHANDLE || rgfsw != SW_INVALIDATERGN) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return RGN_ERROR;
    }
    return OnWindowThread(hwnd, LONG{RGN_ERROR}, [&](WindowRecord& window) {
        const RECTL& r = *prclScroll;
        // The strip the move uncovers: at the side the pixels left, as wide as the move, or
        // the whole rectangle for a move as wide as it.
        RECTL uncovered = r;
        // With x from 0 to 100, dx 10 uncovers 0 to 10 and dx -10 uncovers 90 to 100. With dx 150
        // the min holds the strip to the full 0 to 100.
        if (dx > 0)
            uncovered.xRight = std::min(r.xRight, r.xLeft + dx);
        else if (dx < 0)
            uncovered.xLeft = std::max(r.xLeft, r.xRight + dx);
        // y grows upwards, so a positive dy uncovers the bottom: with y from 0 to 50, dy 8
        // uncovers 0 to 8.
        if (dy > 0)
            uncovered.yTop = std::min(r.yTop, r.yBottom + dy);
        else if (dy < 0)
            uncovered.yBottom = std::max(r.yBottom, r.yTop + dy);
        if (dx != 0 && dy != 0)
            uncovered = r; // two strips make no rectangle; the whole one is drawn anew
        // An empty rectangle or a move by nothing uncovers no pixels. The strip worked out above
        // is then dropped, the caller gets a zero rectangle with RGN_NULL, and neither the hook
        // nor the display is called.
        const bool empty = r.xLeft >= r.xRight || r.yBottom >= r.yTop || (dx == 0 && dy == 0);
        if (prclUpdate)
            *prclUpdate = empty ? RECTL{0, 0, 0, 0} : uncovered;
        if (empty)
            return LONG{RGN_NULL};
        // The hook hears only of the uncovered strip, while the display gets the whole rectangle
        // and the distances to move it.
        ReportInvalidation(window, &uncovered);
        HostDisplay().Scroll(window, dx, dy, r);
        return LONG{RGN_RECT};
    });
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL /*fIncludeChildren*/)
{
    // Invalidating the desktop is accepted and does nothing.
    if (hwnd == HWND_DESKTOP)
        return TRUE;
    return OnWindowThread(hwnd, BOOL{FALSE}, [&](WindowRecord& window) {
        // A null prcl goes to the display unchanged; only the report to the hook spells it out as
        // the full window.
        ReportInvalidation(window, prcl);
        HostDisplay().Invalidate(window, prcl);
        return BOOL{TRUE};
    });
}
