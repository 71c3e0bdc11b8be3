// The one box through which the program reports a failed window, profile or desktop-object
// call.
#pragma once

#include "platform/pmwin.h"

void ShowPmError(ERRORID errorId, PCSZ operation, HWND owner);
