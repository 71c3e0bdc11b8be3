// A notice for the user from the desktop's notification service, for news that matters while
// the window may be hidden. The texts are the program's own, in code page 850.
#pragma once

#include <functional>
#include <string_view>

namespace desktop {

// Told, on the thread that showed the notice, whether a service took it: false for no session
// bus, no service on it, or one that refused or did not answer within two seconds, so the caller
// can tell the user another way.
using NoticeAnswer = std::function<void(bool taken)>;

// Hands the notice to the session's notification service and returns at once; answered runs
// when the service has answered or the wait has run out, from the calling thread's event loop
// (at once, before the return, when there is no bus to ask). Call it from the window's thread.
void ShowNotice(std::string_view title, std::string_view body, NoticeAnswer answered);

// Serves the calling thread's events until every notice it showed has been answered or given
// up on, so a check of what a service received, or of what came of a refusal, sees it.
void WaitForNoticeAnswers();

} // namespace desktop
