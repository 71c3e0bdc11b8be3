#include "platform/core/message_queue.h"

#include "platform/base/system.h"
#include "platform/pmwin.h"

#include <algorithm>
#include <utility>

namespace platform {

MessageQueue::MessageQueue() : owner_(std::this_thread::get_id()), ownerThreadId_(sys::ThreadId()) {}

void MessageQueue::SetWaker(std::unique_ptr<QueueWaker> waker)
{
    std::unique_ptr<QueueWaker> old;
    const std::lock_guard lock(mutex_);
    old = std::exchange(waker_, std::move(waker));
}

// The waker is used under the lock: the owner thread may drop it (as its display closes)
// while another thread is waking the queue.
void MessageQueue::Wake()
{
    const std::lock_guard lock(mutex_);
    workArrived_.notify_all();
    if (waker_)
        waker_->Wake();
}

bool MessageQueue::Post(const QMSG& msg)
{
    {
        const std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        posted_.push_back(msg);
    }
    Wake();
    return true;
}

bool MessageQueue::Call(std::function<void()> fn)
{
    auto call = std::make_shared<PendingCall>();
    call->fn = std::move(fn);
    std::unique_lock lock(mutex_);
    if (closed_)
        return false;
    calls_.push_back(call);
    lock.unlock();
    Wake();
    lock.lock();
    callFinished_.wait(lock, [&] { return call->finished; });
    return call->ran;
}

void MessageQueue::RunPendingCalls()
{
    std::unique_lock lock(mutex_);
    while (!calls_.empty()) {
        const std::shared_ptr<PendingCall> call = calls_.front();
        calls_.pop_front();
        lock.unlock();
        // The call may open a modal loop that serves further calls; this one is already taken.
        call->fn();
        lock.lock();
        call->ran = true;
        call->finished = true;
        callFinished_.notify_all();
    }
}

std::optional<QMSG> MessageQueue::TakePosted(Quit quit)
{
    const std::lock_guard lock(mutex_);
    const auto it = std::find_if(posted_.begin(), posted_.end(), [&](const QMSG& m) {
        return quit == Quit::Take || m.msg != WM_QUIT;
    });
    if (it == posted_.end())
        return std::nullopt;
    const QMSG msg = *it;
    posted_.erase(it);
    return msg;
}

bool MessageQueue::QuitWaiting()
{
    const std::lock_guard lock(mutex_);
    return std::any_of(posted_.begin(), posted_.end(), [](const QMSG& m) { return m.msg == WM_QUIT; });
}

void MessageQueue::WaitForWork()
{
    std::unique_lock lock(mutex_);
    if (HasWorkLocked())
        return;
    // Only the owner thread replaces the waker, so it stays alive through this wait.
    if (QueueWaker* const waker = waker_.get()) {
        lock.unlock();
        waker->WaitForEvents();
        return;
    }
    workArrived_.wait(lock, [&] { return HasWorkLocked() || closed_; });
}

void MessageQueue::Close()
{
    const std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& call : calls_)
        call->finished = true;
    calls_.clear();
    posted_.clear();
    callFinished_.notify_all();
    workArrived_.notify_all();
}

} // namespace platform
