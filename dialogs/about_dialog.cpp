/*
 * Fills in the version line and starts the animation as the dialog opens, steps it on UM_ANIMATE
 * and stops it on a command. Start and stop share aboutSavedImage; opening and commands still
 * reach WinDefDlgProc.
 */
#include "dialogs/animation.h"
#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "dialogs/version_line.h"
#include "state/settings.h"

MRESULT AboutDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: {
        WinSetDlgItemText(dialog, kCtlVersion, VersionLine().data());
        AnimationStart(dialog, aboutSavedImage, settings.winInt);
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
