#include "window/connection_notices.h"

#include "monitor/connection_notices.h"
#include "platform/desktop_notice.h"
#include "window/connection_words.h"

#include <cstdio>
#include <utility>

namespace {

// Said once a run: a desktop without the service stays without it, and a line per connection
// would say nothing new. Window thread only.
bool refusalSaid = false;

void NoticeAnswered(bool taken)
{
    if (taken || std::exchange(refusalSaid, true))
        return;
    std::fputs("tarnwick: no notification service answers on the session bus: the connection notices are not shown\n",
               stderr);
}

} // namespace

void ShowConnectionNotices()
{
    while (const std::optional<ConnectionChange> change = TakeConnectionChange()) {
        const NoticeWords words = ConnectionNoticeWords(*change);
        desktop::ShowNotice(words.title, words.body, NoticeAnswered);
    }
}
