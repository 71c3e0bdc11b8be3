#include "state/show_pm_error.h"

#include "platform/pmerr.h"

#include <array>
#include <cstdio>

void ShowPmError(ERRORID errorId, PCSZ operation, HWND owner)
{
    std::array<char, 260> text{};
    ULONG style = MB_OK | MB_INFORMATION | MB_MOVEABLE;
    switch (ERRORIDERROR(errorId)) {
    case WPERR_OBJECT_NOT_FOUND:
        std::snprintf(text.data(), text.size(), "Hmm, according to PM this object doesn't exist!");
        break;
    case PMERR_NO_INFORMATION:
        std::snprintf(text.data(), text.size(), "No information available, sorry.");
        break;
    default:
        // An operation text too long for the box is cut, never overrun.
        std::snprintf(text.data(), text.size(), "%s failed with errorid 0x%08x", operation,
                      static_cast<unsigned>(errorId));
        style = MB_OK | MB_ERROR | MB_MOVEABLE;
        break;
    }
    WinMessageBox(HWND_DESKTOP, owner, text.data(), "Error", 1, style);
}
