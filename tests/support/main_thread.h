// The main thread as the program readies it before it makes its window: the program's
// resources, the thread's anchor block and queue, the client window class, the desktop's
// rectangle and the settings; and what it gives back at the end.
#pragma once

#include "dialogs/resources.h"
#include "platform/pmwin.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/client_window.h"

#include <gtest/gtest.h>

inline void StartMainThread()
{
    RegisterProgramResources();
    mainHab = WinInitialize(0);
    mainHmq = WinCreateMsgQueue(mainHab, 0);
    ASSERT_TRUE(WinRegisterClass(mainHab, kClientClass, ClientWindowProc, CS_SIZEREDRAW, 0));
    WinQueryWindowRect(HWND_DESKTOP, &desktopRect);
    LoadSettings();
}

inline void EndMainThread()
{
    WinDestroyMsgQueue(mainHmq);
    WinTerminate(mainHab);
}
