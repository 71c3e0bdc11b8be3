#include "dialogs/dialogs.h"
#include "dialogs/resource_ids.h"
#include "platform/pmcontrols.h"
#include "platform/pmwin.h"
#include "state/settings.h"

#include <string>

MRESULT IntervalDialog(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const HWND spin = WinWindowFromID(dialog, kCtlIntervalSpin);
    switch (msg) {
    case WM_INITDLG:
        WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(kMaxInterval), MPFROMLONG(kMinInterval));
        // A stored interval outside the limits shows as the one the program actually uses.
        WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(ClampedInterval(settings.winInt)), 0);
        break;
    case WM_COMMAND:
        // Cancel, Esc and Close keep the interval as it was.
        if (SHORT1FROMMP(mp1) == kCtlOk) {
            LONG value = settings.winInt;
            if (!WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))) {
                // An entry that is no interval (45, "x") is not taken. The dialog stays open
                // and says what it takes; the entry stays as typed and selected, so the next
                // keys replace it.
                const std::string range = "The update interval is " + std::to_string(kMinInterval) + " to " +
                                          std::to_string(kMaxInterval) + " seconds.";
                WinMessageBox(HWND_DESKTOP, dialog, range.c_str(), "Interval", 1, MB_OK | MB_WARNING | MB_MOVEABLE);
                WinSetFocus(HWND_DESKTOP, spin);
                return 0;
            }
            settings.winInt = value;
        }
        break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
