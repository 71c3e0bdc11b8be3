// The test's thread as the platform's window tests make it: an anchor block, a message queue
// and a window class of the test's own, whose windows the test creates with the two helpers
// below; the queue, and every window still on it, goes at the end.
#pragma once

#include "platform/pmwin.h"

#include <gtest/gtest.h>

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture(PCSZ className, PFNWP procedure) : className_(className), procedure_(procedure) {}

    void SetUp() override
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, className_, procedure_, 0, 0));
    }

    void TearDown() override
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A window of the class that is never shown: it only receives messages.
    HWND ObjectWindow() const
    {
        return WinCreateWindow(HWND_OBJECT, className_, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr,
                               nullptr);
    }

    // A frame on the desktop with the frame controls `flags` asks for and a client of the
    // class, which goes to `client`.
    HWND Frame(ULONG style, ULONG flags, PCSZ title, HWND& client) const
    {
        return WinCreateStdWindow(HWND_DESKTOP, style, &flags, className_, title, 0, NULLHANDLE, 1, &client);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;

private:
    PCSZ className_;
    PFNWP procedure_;
};
