#include "window/client_window.h"

#include "app/settings.h"
#include "monitor/interface_table.h"

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE:
        // The background threads see the cleared flag after their current sleep; the process
        // normally ends before that.
        monitorRunning = 0;
        SaveSettings();
        // The default handling posts WM_QUIT, which ends the message loop.
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SAVEAPPLICATION:
        SaveSettings();
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
