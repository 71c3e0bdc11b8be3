#include "window/main_window.h"

#include "state/globals.h"
#include "state/settings.h"
#include "state/show_pm_error.h"

#include "platform/prf.h"

#include <array>

bool SaveSettings()
{
    // A frame that cannot be asked (it is being rebuilt) leaves the last position the window
    // procedure recorded, rather than an empty one.
    SWP swp{};
    if (WinQueryWindowPos(hwndFrame, &swp))
        settings.winPos = swp;
    if (WriteSettings())
        return true;
    settingsUnsaved = true;
    return false;
}

void ShowSaveFailure()
{
    std::array<char, 400> reason{};
    PrfQueryWriteFailure(reason.data(), static_cast<ULONG>(reason.size()));
    ShowPmMessage(SentenceMessage(reason.data(), MB_OK | MB_ERROR | MB_MOVEABLE), HWND_DESKTOP);
}
