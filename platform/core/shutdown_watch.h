// The host's ending signals: SIGTERM (a logout, a service manager), SIGHUP (the session's
// terminal or the X session going away) and SIGINT. The watch knows nothing of windows: it
// hands each signal to the function it was started with, on a thread of its own, and the
// window core decides what a shut-down means.
#pragma once

#include "platform/base/internal.h"

#include <functional>

namespace platform {

// Installs the handlers; onSignal runs on the watch's thread, once per signal read, never in
// the handler itself. A second start while a watch runs does nothing.
void StartShutdownWatch(std::function<void()> onSignal);

// The signals get their earlier handling back, and the watch's thread is waited for: the
// caller must not hold what onSignal waits on.
void StopShutdownWatch();

} // namespace platform
