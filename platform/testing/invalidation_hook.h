// Lets tests see which parts of a window the program invalidates.
#pragma once

#include "platform/pmtypes.h"

#include <functional>

namespace platform {

// Called on the window's thread for every WinInvalidateRect, with the rectangle given (the
// whole window when none was), and for every WinScrollWindow with the part the move uncovers;
// an empty hook stops the reports.
using InvalidationHook = std::function<void(HWND hwnd, const RECTL& rect)>;
void SetInvalidationHook(InvalidationHook hook);

} // namespace platform
