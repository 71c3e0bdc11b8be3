// Anchor blocks, message queues and message delivery.
#include "platform/core/display_driver.h"
#include "platform/core/process/host_limits.h"
#include "platform/core/process/running_copy.h"
#include "platform/core/process/signal_watch.h"
#include "platform/core/queue_trace.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Anchor {
    std::thread::id thread;
};

HandleTable<Anchor>& Anchors()
{
    static HandleTable<Anchor> anchors;
    return anchors;
}

HandleTable<MessageQueue>& Queues()
{
    static HandleTable<MessageQueue> queues;
    return queues;
}

thread_local std::shared_ptr<MessageQueue> threadQueue;
thread_local HMQ threadQueueHandle = NULLHANDLE;

// The first thread to create a queue owns the desktop: its windows are the program's main
// windows, boxes owned by the desktop run there, and it is the one that opens the display.
std::mutex desktopMutex;
std::shared_ptr<MessageQueue> desktopQueue;
// The display's toolkit lives on one thread for the whole process: once the desktop thread
// has given its queue up, a thread that creates its queue later (a background thread starting
// while the program ends) must not open the display on itself.
std::optional<std::thread::id> desktopThread;

std::vector<std::shared_ptr<WindowRecord>> FramesOf(const MessageQueue& queue)
{
    return Windows().Select(
        [&](const WindowRecord& w) { return w.queue.get() == &queue && w.kind == WindowKind::Frame; });
}

// On the desktop thread: every frame of it saves its application's state.
void SaveFrames(const MessageQueue& queue)
{
    for (const std::shared_ptr<WindowRecord>& frame : FramesOf(queue))
        CallWindowProc(*frame, WM_SAVEAPPLICATION, 0, 0);
}

// Another start of the program asked this copy forward: on the desktop thread, each frame of
// it is shown, put above the other windows and activated, as a desktop brings forward a program
// started again.
void BringFramesForward(const MessageQueue& queue)
{
    for (const std::shared_ptr<WindowRecord>& frame : FramesOf(queue))
        WinSetWindowPos(frame->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

// The host's signals, carried to the desktop thread. An ending: wherever that thread waits (its
// loop, a box, a dialog) the frames save at once; the loop ends when it is next reached. A
// bringing forward (SIGUSR1, which an older version's second start sends): the frames come to
// the front. The watch holds the queue weakly, and a queue closed before the carried call ran
// releases the watch's thread.
void WatchSignals(const std::weak_ptr<MessageQueue>& desktop)
{
    const auto onDesktop = [desktop](void (*action)(MessageQueue&)) {
        return [desktop, action] {
            if (const std::shared_ptr<MessageQueue> queue = desktop.lock())
                queue->Call([&queue, action] { action(*queue); });
        };
    };
    StartSignalWatch({
        .onEnding = onDesktop([](MessageQueue& queue) {
            SaveFrames(queue);
            queue.Post(QMSG{NULLHANDLE, WM_QUIT, 0, 0, 0, {0, 0}, 0});
        }),
        .onForward = [] { BringDesktopForward(); },
    });
}

} // namespace

bool BringDesktopForward()
{
    const std::shared_ptr<MessageQueue> queue = DisplayQueue();
    return queue && queue->Call([&queue] { BringFramesForward(*queue); });
}

bool IsAnchorOfThisThread(HAB hab)
{
    const std::shared_ptr<Anchor> anchor = Anchors().Find(hab);
    return anchor && anchor->thread == std::this_thread::get_id();
}

std::shared_ptr<MessageQueue> CurrentQueue()
{
    return threadQueue;
}

std::shared_ptr<MessageQueue> DisplayQueue()
{
    const std::lock_guard lock(desktopMutex);
    return desktopQueue;
}

void SaveDesktopFrames()
{
    const std::shared_ptr<MessageQueue> queue = DisplayQueue();
    if (queue && queue->OnOwnerThread())
        SaveFrames(*queue);
}

void TellDesktopFrames(ULONG msg)
{
    const std::shared_ptr<MessageQueue> queue = DisplayQueue();
    if (!queue || !queue->OnOwnerThread())
        return;
    for (const std::shared_ptr<WindowRecord>& frame : FramesOf(*queue))
        CallWindowProc(*frame, msg, 0, 0);
}

MRESULT CallWindowProc(WindowRecord& window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return window.proc ? window.proc(window.hwnd, msg, mp1, mp2)
                       : WinDefWindowProc(window.hwnd, msg, mp1, mp2);
}

void ServeQueue(MessageQueue& queue)
{
    queue.RunPendingCalls();
    if (!queue.InModalLoop())
        return;
    while (const std::optional<QMSG> msg = queue.TakePosted(MessageQueue::Quit::Leave)) {
        if (const std::shared_ptr<WindowRecord> window = FindWindow(msg->hwnd))
            CallWindowProc(*window, msg->msg, msg->mp1, msg->mp2);
        queue.RunPendingCalls();
    }
    // A box runs the display's own loop, which only the display can end; a dialog's loop
    // ends itself.
    if (queue.QuitWaiting())
        HostDisplay().EndMessageBox();
}

ModalScope::ModalScope(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue))
{
    if (queue_)
        queue_->EnterModal();
}

ModalScope::~ModalScope()
{
    if (queue_)
        queue_->LeaveModal();
}

} // namespace platform

using namespace platform;

HAB WinInitialize(ULONG /*flOptions*/)
{
    const HAB hab = Anchors().Add(std::make_shared<Anchor>(Anchor{std::this_thread::get_id()}));
    if (hab == NULLHANDLE)
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
    return hab;
}

BOOL WinTerminate(HAB hab)
{
    if (!IsAnchorOfThisThread(hab)) {
        SetLastError(PMERR_INVALID_HAB);
        return FALSE;
    }
    Anchors().Remove(hab);
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG /*cmsg*/)
{
    if (!IsAnchorOfThisThread(hab)) {
        SetLastError(PMERR_INVALID_HAB);
        return NULLHANDLE;
    }
    if (threadQueue) {
        SetLastError(PMERR_MSG_QUEUE_ALREADY_EXISTS);
        return NULLHANDLE;
    }
    auto queue = std::make_shared<MessageQueue>();
    {
        const std::lock_guard lock(desktopMutex);
        if (!desktopQueue && desktopThread.value_or(std::this_thread::get_id()) == std::this_thread::get_id()) {
            if (!MakeRoomUnderLimits()) {
                SetLastError(PMERR_RESOURCE_DEPLETION);
                return NULLHANDLE;
            }
            DisplayDriver& display = HostDisplay();
            const DisplayOpen opened = display.Open();
            // Without its display the program has no desktop to run on: the queue is refused.
            if (opened == DisplayOpen::Unreachable) {
                SetLastError(PMERR_NOT_IN_A_PM_SESSION);
                return NULLHANDLE;
            }
            desktopThread = std::this_thread::get_id();
            if (opened == DisplayOpen::Opened) {
                const std::weak_ptr<MessageQueue> weak = queue;
                queue->SetWaker(display.MakeWaker([weak] {
                    if (const std::shared_ptr<MessageQueue> q = weak.lock())
                        ServeQueue(*q);
                }));
            }
            desktopQueue = queue;
            WatchSignals(queue);
        }
    }
    const HMQ hmq = Queues().Add(queue);
    if (hmq == NULLHANDLE) {
        SetLastError(PMERR_HEAP_OUT_OF_MEMORY);
        return NULLHANDLE;
    }
    threadQueue = std::move(queue);
    threadQueueHandle = hmq;
    return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (hmq == NULLHANDLE || hmq != threadQueueHandle) {
        SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    const std::shared_ptr<MessageQueue> queue = threadQueue;
    DestroyWindowsOfQueue(*queue);
    // Threads waiting in a send to this queue get their failure now, not never.
    queue->Close();
    Queues().Remove(hmq);
    threadQueue.reset();
    threadQueueHandle = NULLHANDLE;
    bool wasDesktop = false;
    {
        const std::lock_guard lock(desktopMutex);
        if (desktopQueue == queue) {
            desktopQueue.reset();
            wasDesktop = true;
        }
    }
    if (wasDesktop) {
        ReleaseFolderClaim();
        StopSignalWatch();
        queue->SetWaker(nullptr);
        HostDisplay().Close();
    }
    return TRUE;
}

ERRORID WinGetLastError(HAB /*hab*/)
{
    return TakeLastError();
}

BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND /*hwndFilter*/, ULONG /*msgFilterFirst*/,
               ULONG /*msgFilterLast*/)
{
    const std::shared_ptr<MessageQueue> queue = threadQueue;
    if (!queue || !IsAnchorOfThisThread(hab) || !pqmsg) {
        SetLastError(queue ? PMERR_INVALID_HAB : PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    // Messages are taken in the order they were posted; the program reads its queue without
    // filters, so none are offered.
    for (;;) {
        queue->RunPendingCalls();
        if (const std::optional<QMSG> msg = queue->TakePosted(MessageQueue::Quit::Take)) {
            *pqmsg = *msg;
            return msg->msg != WM_QUIT;
        }
        queue->WaitForWork();
    }
}

MRESULT WinDispatchMsg(HAB /*hab*/, const QMSG* pqmsg)
{
    if (!pqmsg)
        return 0;
    const std::shared_ptr<WindowRecord> window = FindWindow(pqmsg->hwnd);
    if (!window || !window->queue->OnOwnerThread()) {
        SetLastError(PMERR_INVALID_HWND);
        return 0;
    }
    return CallWindowProc(*window, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const QMSG qmsg{hwnd, msg, mp1, mp2, 0, {0, 0}, 0};
    if (hwnd == NULLHANDLE) {
        // A post to no window goes to the calling thread's own queue.
        if (!threadQueue || !threadQueue->Post(qmsg)) {
            SetLastError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        return TRUE;
    }
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window || !window->queue->Post(qmsg)) {
        SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (trace::On(trace::Channel::Queue)) [[unlikely]]
        TracePost(*window->queue, msg);
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const auto send = [&] {
        return OnWindowThread(hwnd, MRESULT{0}, [&](WindowRecord& window) {
            return CallWindowProc(window, msg, mp1, mp2);
        });
    };
    if (trace::On(trace::Channel::Queue)) [[unlikely]]
        return TracedSend(hwnd, msg, send);
    return send();
}
