// One thread's message queue: the messages posted to its windows, and the calls other threads
// carry to it (sends, and window operations that must run where the window lives). Other
// threads post and call; only the owner thread takes messages and runs the calls.
#pragma once

#include "platform/core/order.h"

#include "platform/core/queue_waker.h"
#include "platform/pmtypes.h"

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

class MessageQueue {
public:
    MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    std::thread::id Owner() const { return owner_; }
    bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
    // The owner's id in the kernel, as the trace names threads.
    pid_t OwnerThreadId() const { return ownerThreadId_; }

    // Any thread. false when the queue is closed.
    bool Post(const QMSG& msg);
    // Any thread but the owner: runs fn on the owner thread and waits until it has run. false
    // when the queue closed before fn could run.
    bool Call(std::function<void()> fn);

    // Owner thread.
    void RunPendingCalls();
    // Takes the oldest posted message; a modal loop leaves WM_QUIT for the message loop.
    enum class Quit { Take, Leave };
    std::optional<QMSG> TakePosted(Quit quit);
    // Whether a WM_QUIT waits among the posted messages. A modal loop cannot take it, so it
    // ends as its user's Cancel would and lets the message loop have it.
    bool QuitWaiting();
    // Blocks until a post or a call arrives (or, with a waker, until host events were handled).
    void WaitForWork();
    void SetWaker(std::unique_ptr<QueueWaker> waker);

    // Modal loops (message boxes, dialogs) on the owner thread keep dispatching posted
    // messages; the depth tells the waker's service whether one is running.
    void EnterModal() { ++modalDepth_; }
    void LeaveModal() { --modalDepth_; }
    bool InModalLoop() const { return modalDepth_ > 0; }

    // Fails every pending and later call and refuses further posts.
    void Close();

private:
    struct PendingCall {
        std::function<void()> fn;
        bool finished = false;
        bool ran = false;
    };

    bool HasWorkLocked() const { return !posted_.empty() || !calls_.empty(); }
    void Wake();

    const std::thread::id owner_;
    const pid_t ownerThreadId_;
    std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable callFinished_;
    std::deque<QMSG> posted_;
    std::deque<std::shared_ptr<PendingCall>> calls_;
    bool closed_ = false;
    int modalDepth_ = 0; // owner thread only
    std::unique_ptr<QueueWaker> waker_;
};

} // namespace platform
