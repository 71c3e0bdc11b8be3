#include "window/main_window.h"

#include "state/globals.h"
#include "state/settings.h"

void SaveSettings()
{
    // A frame that cannot be asked (it is being rebuilt) leaves the last position the window
    // procedure recorded, rather than an empty one.
    SWP swp{};
    if (WinQueryWindowPos(hwndFrame, &swp))
        settings.winPos = swp;
    WriteSettings();
}
