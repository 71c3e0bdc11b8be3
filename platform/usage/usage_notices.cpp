/*
 * Passes messages from the code that writes the store to the code that shows them, through two
 * first-in, first-out queues in one process-wide object. The Tell functions append and the Take
 * functions remove from the front, so each message is handed out once. One mutex guards both
 * queues and is held for the queue work alone, so a taker does not wait for a database write.
 */
#include "platform/usage/usage_notices.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

namespace {

struct Notices {
    std::mutex mutex;
    std::deque<std::string> untaken;
    std::deque<usage::AllowanceNotice> allowances;
};

// The monitor's thread writes the store; the desktop's shows the boxes.
Notices& TheNotices()
{
    static Notices notices;
    return notices;
}

// A box shows the path whatever folder the program runs in.
std::string Absolute(const std::string& path)
{
    // With an error code, a file system failure does not throw; the notice then carries the path
    // as given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

} // namespace

void TellStoreKeptAside(const std::string& path, const std::string& why, const std::string& aside)
{
    std::string notice = "the usage store " + Absolute(path) + " was damaged (" + why +
                         "): counting starts again in a new one, and the store as it was is kept as " +
                         Absolute(aside);
    // Printed before the push below moves the text away.
    std::fprintf(stderr, "tarnwick: %s\n", notice.c_str());
    Notices& notices = TheNotices();
    const std::lock_guard lock(notices.mutex);
    notices.untaken.push_back(std::move(notice));
}

void TellAllowancesReached(std::vector<usage::AllowanceNotice> reached)
{
    if (reached.empty())
        return;
    Notices& notices = TheNotices();
    // RecordUsage calls this with the writer's mutex held; nothing under this lock takes that one,
    // so the two cannot deadlock.
    const std::lock_guard lock(notices.mutex);
    std::ranges::move(reached, std::back_inserter(notices.allowances));
}

std::optional<usage::AllowanceNotice> TakeAllowanceReached()
{
    Notices& notices = TheNotices();
    const std::lock_guard lock(notices.mutex);
    if (notices.allowances.empty())
        return std::nullopt;
    // Moved out first, since pop_front destroys the element.
    usage::AllowanceNotice notice = std::move(notices.allowances.front());
    notices.allowances.pop_front();
    return notice;
}

bool AllowanceReachedWaiting()
{
    Notices& notices = TheNotices();
    const std::lock_guard lock(notices.mutex);
    return !notices.allowances.empty();
}

std::optional<std::string> TakeStoreNotice()
{
    Notices& notices = TheNotices();
    const std::lock_guard lock(notices.mutex);
    if (notices.untaken.empty())
        return std::nullopt;
    std::string notice = std::move(notices.untaken.front());
    notices.untaken.pop_front();
    return notice;
}

bool StoreNoticeWaiting()
{
    // The answer can be out of date once the lock is released, so a caller must still expect
    // nullopt from TakeStoreNotice.
    Notices& notices = TheNotices();
    const std::lock_guard lock(notices.mutex);
    return !notices.untaken.empty();
}

} // namespace platform
