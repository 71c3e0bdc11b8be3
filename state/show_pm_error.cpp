#include "state/show_pm_error.h"

#include "platform/pmerr.h"
#include "platform/wpobject.h"

#include <array>
#include <cstdio>
#include <string>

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

void ShowOpenFailure(HAB anchor, PCSZ objectId, HWND owner)
{
    const ERRORID errorId = WinGetLastError(anchor);
    const std::string id = objectId != nullptr ? objectId : "";
    if (ERRORIDERROR(errorId) != WPERR_OPEN_FAILED) {
        ShowPmError(errorId, ("WinOpenObject " + id).c_str(), owner);
        return;
    }
    std::array<char, 200> reason{};
    WinQueryOpenFailure(reason.data(), static_cast<ULONG>(reason.size()));
    const std::string text = reason[0] != '\0' ? id + " could not be opened: " + reason.data()
                                                : id + " could not be opened.";
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "Error", 1, MB_OK | MB_ERROR | MB_MOVEABLE);
}
