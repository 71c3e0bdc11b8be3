// The notices of links reaching their allowance, shown from the window's thread as the
// monitor's writes find them.
#pragma once

#include "platform/pmwin.h"

// Tells each allowance mark the usage store's writes found and no one has told yet: as a
// desktop notice, or where no notification service takes it, in the program's error box over
// owner with the same sentence.
void ShowAllowanceNotices(HWND owner);
