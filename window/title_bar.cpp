#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/main_window.h"
#include "window/rows.h"

void ToggleTitleBar()
{
    settings.winFramed = settings.winFramed == 0 ? 1 : 0;
    // The other threads reach the new frame as soon as CreateMainWindow stores it; until then
    // their calls with the old handle fail harmlessly.
    WinDestroyWindow(hwndFrame);
    CreateMainWindow();
    AutoSizeFrame();
}
