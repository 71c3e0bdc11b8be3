// The calling thread's last error, kept for WinGetLastError. Used only inside the platform
// layer: every failing call records its error id here before it returns.
#pragma once

#include "platform/core/process/order.h"

#include "platform/pmerr.h"

namespace platform {

void SetLastError(USHORT code, USHORT severity = SEVERITY_ERROR);

// Returns the thread's last error id and clears it, as WinGetLastError does.
ERRORID TakeLastError();

// Sets a whole error id taken on another thread, for calls carried across threads.
void RestoreLastError(ERRORID id);

} // namespace platform
