#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"

#include <array>
#include <cstdio>

MRESULT AboutDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        std::array<char, 80> version{};
        std::snprintf(version.data(), version.size(), "Tarnwick %s - %s %s", "1.03", "Jun 27 1999", "18:46:20");
        WinSetDlgItemText(dialog, kCtlVersion, version.data());
        AnimationStart(dialog, aboutSavedImage);
        break;
    }
    case WM_COMMAND:
        // Every command closes the dialog: OK, and Esc or Close as DID_CANCEL.
        AnimationStop(dialog, aboutSavedImage);
        break;
    case UM_ANIMATE:
        return AnimationStep(dialog, mp1, mp2);
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
