// The host's ending signals as the system's shut-down: SIGTERM (a logout, a service manager),
// SIGHUP (the session's terminal or the X session going away) and SIGINT reach the desktop
// thread, whose frames get WM_SAVEAPPLICATION and whose loop then gets WM_QUIT.
#pragma once

#include "platform/base/internal.h"

#include "platform/core/message_queue.h"

#include <memory>

namespace platform {

// From the desktop queue's creation on; the watch holds the queue weakly.
void StartShutdownWatch(std::weak_ptr<MessageQueue> desktop);

// On the desktop thread, when the display is lost and the process must end at once: its frames
// get WM_SAVEAPPLICATION.
void SaveDesktopFrames();

// At the desktop queue's end: the signals get their earlier handling back.
void StopShutdownWatch();

} // namespace platform
