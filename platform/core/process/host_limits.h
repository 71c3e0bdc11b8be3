// The process limits a desktop program needs room under. A limit set lower than the program
// needs does not fail cleanly later: the display's toolkit hangs when it cannot open a file or
// start a thread. So the room is made, or refused with a reason, before the display is opened.
#pragma once

#include "platform/core/process/order.h"

namespace platform {

// Raises each soft limit that is below what the program needs to that need, where the hard
// limit allows. False, having said on standard error which limit is too low, when one cannot
// be raised far enough.
bool MakeRoomUnderLimits();

} // namespace platform
