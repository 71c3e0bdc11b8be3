/*
 * Hands connection changes from one thread to another through a single mutex-guarded queue, first
 * in, first out.
 */
#include "monitor/connection_notices.h"

#include <deque>
#include <mutex>

namespace {

std::mutex changesLock;
std::deque<ConnectionChange> changes;

} // namespace

void QueueConnectionChange(const ConnectionChange& change)
{
    const std::scoped_lock hold(changesLock);
    changes.push_back(change);
}

std::optional<ConnectionChange> TakeConnectionChange()
{
    const std::scoped_lock hold(changesLock);
    if (changes.empty())
        return std::nullopt;
    // Copied before pop_front, which destroys the element that front refers to.
    ConnectionChange first = changes.front();
    changes.pop_front();
    return first;
}
