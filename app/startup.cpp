#include "app/startup.h"

#include "app/globals.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/show_pm_error.h"
#include "window/client_window.h"

#include <cstdlib>

namespace {

constexpr int kStartupFailure = 8;

} // namespace

int TarnwickMain(int argc, const char* const argv[])
{
    mainHab = WinInitialize(0);
    // A failure here surfaces as the class registration's failure below.
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    ParseOptions(argc, argv);
    if (!WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0)) {
        ShowPmError(WinGetLastError(mainHab), "WinRegisterClass", HWND_DESKTOP);
        std::exit(kStartupFailure);
    }
    WinQueryWindowRect(HWND_DESKTOP, &desktopRect);
    LoadSettings();

    QMSG qmsg{};
    while (WinGetMsg(mainHab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(mainHab, &qmsg);

    if (WinIsWindow(mainHab, hwndFrame))
        WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(mainHmq);
    return static_cast<int>(WinTerminate(mainHab));
}
