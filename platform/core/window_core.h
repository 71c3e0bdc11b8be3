// The window core's internal interface, shared by the files of the window services and the
// display backends: the handle tables, the queues of the threads, and the carrying of calls
// to the thread that owns a window.
//
// The files behind it call each other both ways on purpose: a queue destroys its windows as
// its thread gives it up (win_queue -> win_window), and a window is made on and moved through
// the queue of its thread (win_window, win_position -> win_queue). They are one unit, the
// window core, split by topic; only this header joins them, and nothing outside core/ is
// called from them.
#pragma once

#include "platform/core/order.h"

#include "platform/base/handle_table.h"
#include "platform/core/process/last_error.h"
#include "platform/core/message_queue.h"
#include "platform/core/window_record.h"

#include <memory>

namespace platform {

HandleTable<WindowRecord>& Windows();
std::shared_ptr<WindowRecord> FindWindow(HWND hwnd);

// Whether hab is an anchor block that the calling thread holds.
bool IsAnchorOfThisThread(HAB hab);

// The calling thread's queue, or null.
std::shared_ptr<MessageQueue> CurrentQueue();
// The queue of the thread that owns the display, or null while no display is open.
std::shared_ptr<MessageQueue> DisplayQueue();

// From any thread but the desktop's: the desktop thread's frames are shown, raised and
// activated, as a desktop brings forward a program started again. False when no desktop queue
// ran the request (none is open, or it closed first).
bool BringDesktopForward();

// On the desktop thread, when the display is lost and the process must end at once: its frames
// get WM_SAVEAPPLICATION.
void SaveDesktopFrames();

// On the desktop thread, once the desktop changed under its windows: each frame of it gets msg,
// WM_DESKTOPCHANGED once the screens changed and the windows' positions were taken anew in the
// desktop's coordinates, WM_SYSCOLORCHANGE once the system colours are the new ones.
void TellDesktopFrames(ULONG msg);

// Runs a carried call on the owner thread of queue, returning its result and its error id to
// the calling thread; fallback when the queue closed first.
template <typename R, typename F>
R CallOnQueue(MessageQueue& queue, R fallback, F&& fn)
{
    if (queue.OnOwnerThread())
        return fn();
    R result = fallback;
    ERRORID error = 0;
    const bool ran = queue.Call([&] {
        result = fn();
        error = TakeLastError();
    });
    if (!ran) {
        SetLastError(PMERR_INVALID_HWND);
        return fallback;
    }
    RestoreLastError(error);
    return result;
}

// Runs fn(window) on the thread that owns hwnd. A handle that is stale now, or goes stale
// while the call waits, fails with PMERR_INVALID_HWND and gives fallback.
template <typename R, typename F>
R OnWindowThread(HWND hwnd, R fallback, F&& fn)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window) {
        SetLastError(PMERR_INVALID_HWND);
        return fallback;
    }
    return CallOnQueue(*window->queue, fallback, [&]() -> R {
        const std::shared_ptr<WindowRecord> current = FindWindow(hwnd);
        if (!current) {
            SetLastError(PMERR_INVALID_HWND);
            return fallback;
        }
        return fn(*current);
    });
}

// Calls the window's procedure on the current (owner) thread.
MRESULT CallWindowProc(WindowRecord& window, ULONG msg, MPARAM mp1, MPARAM mp2);

// Serves what a modal loop on the owner thread must: carried calls, and posted messages
// other than WM_QUIT while a modal loop runs.
void ServeQueue(MessageQueue& queue);

// Keeps a modal loop counted on the calling thread's queue.
class ModalScope {
public:
    explicit ModalScope(std::shared_ptr<MessageQueue> queue);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    std::shared_ptr<MessageQueue> queue_;
};

// Moves or sizes a window record to newPos for the SWP_* flags in fl and tells the window
// (and, for a frame, lays out its client) with WM_WINDOWPOSCHANGED. Used by WinSetWindowPos
// and by display backends when the user or the window manager moved a window.
void ChangeWindowPos(WindowRecord& window, const SWP& newPos, ULONG fl);

// Destroys the windows owned by queue, as its thread gives the queue up.
void DestroyWindowsOfQueue(const MessageQueue& queue);

// Makes a window record, puts it in the table and under its parent, and creates its native
// window. Returns null (with the error set) when any step fails.
std::shared_ptr<WindowRecord> NewWindow(WindowRecord init);

// Makes a menu window from a menu resource, owned by owner and placed under parent (a frame
// for its menu bar, the desktop for a pop-up menu); null when the resource is unknown.
std::shared_ptr<WindowRecord> NewMenuWindow(ULONG idMenu, HWND parent, HWND owner, ULONG id);

// The procedure of the frame windows that WinCreateStdWindow makes.
MRESULT FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The client's rectangle inside a frame of the given flags and size, in frame coordinates.
RECTL FrameClientRect(ULONG frameFlags, LONG cx, LONG cy);
// What a frame of the given flags adds around its client on each side.
RECTL FrameInsets(ULONG frameFlags);

} // namespace platform
