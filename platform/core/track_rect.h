// The arithmetic of tracking a rectangle, shared by the display backends that let the user
// move one.
#pragma once

#include "platform/core/order.h"

#include "platform/pmwin.h"

namespace platform {

// rect moved by (dx, dy) and, when the track keeps it inside its boundary, pushed back in.
RECTL MoveTrackRect(const RECTL& rect, LONG dx, LONG dy, const TRACKINFO& info);

} // namespace platform
