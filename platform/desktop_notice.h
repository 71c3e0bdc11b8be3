// A notice for the user from the desktop's notification service, for news that matters while
// the window may be hidden. The texts are the program's own, in code page 850.
#pragma once

#include <string_view>

namespace desktop {

// Hands the notice to the session's notification service; false when no service took it (no
// session bus, no service on it, or one that refused or did not answer within two seconds), so
// the caller can tell the user another way. Waits for the service's answer on the calling thread.
bool ShowNotice(std::string_view title, std::string_view body);

} // namespace desktop
