// Which monitor a window belongs to, on a desktop of several.
#pragma once

#include "platform/core/order.h"

#include "platform/pmtypes.h"

#include <span>

namespace platform {

// The monitor (the primary one first) that holds the most of window; when none holds any of
// it, the nearest one; the primary one when window is null. monitors is not empty.
RECTL ChooseMonitor(std::span<const RECTL> monitors, const RECTL* window);

} // namespace platform
