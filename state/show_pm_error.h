// The one box through which the program reports a failed window, profile or desktop-object
// call.
#pragma once

#include "platform/pmwin.h"

void ShowPmError(ERRORID errorId, PCSZ operation, HWND owner);

// Tells why the calling thread's latest WinQueryObject or WinOpenObject of the object failed:
// in the box above when no object has the ID, or, when the object exists but the desktop could
// not open it, that it could not be opened and the desktop's reason.
void ShowOpenFailure(HAB anchor, PCSZ objectId, HWND owner);
