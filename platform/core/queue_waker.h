// Lets a host event loop stand in for a message queue's wait: the queue's owner thread then
// handles host events (painting, input) while it waits for posted messages and carried calls.
#pragma once

#include "platform/core/order.h"

namespace platform {

class QueueWaker {
public:
    virtual ~QueueWaker() = default;
    // Any thread: work arrived for the queue; the owner's wait must return.
    virtual void Wake() = 0;
    // Owner thread: handles host events until at least one arrived or Wake was called.
    virtual void WaitForEvents() = 0;
};

} // namespace platform
