// The host's signals to the program as a whole. Ending: SIGTERM (a logout, a service manager),
// SIGHUP (the session's terminal or the X session going away) and SIGINT. Forward: SIGUSR1,
// which a second start of the program sends to the copy already running. The watch knows
// nothing of windows: it hands each signal to the function given for its kind, on a thread of
// its own, and the window core decides what an ending or a bringing forward means.
#pragma once

#include "platform/core/process/order.h"

#include <functional>

namespace platform {

struct SignalActions {
    std::function<void()> onEnding;
    std::function<void()> onForward;
};

// Installs the handlers; the actions run on the watch's thread, once per signal read, never in
// the handler itself. A second start while a watch runs does nothing. A watch that cannot
// start (no pipe or thread left) says so on standard error; the signals keep their handling.
void StartSignalWatch(SignalActions actions);
// Whether a watch runs: a signal other processes send expecting an action needs one.
bool SignalWatchRunning();

// The signals get their earlier handling back, and the watch's thread is waited for: the
// caller must not hold what an action waits on.
void StopSignalWatch();

} // namespace platform
