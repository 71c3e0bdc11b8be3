// The queue channel's lines: the sends and posts that cross from one thread to the thread
// that owns the window. Those within one thread are plain calls and appends, and left out.
#pragma once

#include "platform/core/order.h"

#include "platform/base/system.h"
#include "platform/base/trace.h"
#include "platform/core/window_core.h"

#include <chrono>

namespace platform {

// Makes the send of msg to hwnd with send() and, when it is carried to another thread, traces
// it with the time the sender waited: that is the time the owner took to come to the call and
// run it.
template <typename Send>
MRESULT TracedSend(HWND hwnd, ULONG msg, Send&& send)
{
    const std::shared_ptr<WindowRecord> window = FindWindow(hwnd);
    if (!window || window->queue->OnOwnerThread())
        return send();
    const auto asked = std::chrono::steady_clock::now();
    const MRESULT result = send();
    const std::chrono::duration<double, std::milli> waited = std::chrono::steady_clock::now() - asked;
    trace::Line(trace::Channel::Queue, "send 0x%04X from thread %d to thread %d, waited %.3f ms",
                static_cast<unsigned>(msg), sys::ThreadId(), window->queue->OwnerThreadId(), waited.count());
    return result;
}

// Traces a post of msg that went to queue, when queue is another thread's.
inline void TracePost(const MessageQueue& queue, ULONG msg)
{
    if (!queue.OnOwnerThread())
        trace::Line(trace::Channel::Queue, "post 0x%04X from thread %d to thread %d", static_cast<unsigned>(msg),
                    sys::ThreadId(), queue.OwnerThreadId());
}

} // namespace platform
