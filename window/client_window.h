// The window procedure of the client window class "IP_CLIENT".
#pragma once

#include "platform/pmwin.h"

inline constexpr PCSZ kClientClass = "IP_CLIENT";

// Restores the frame; posted by the window itself when the frame was sized to the full width
// of the desktop.
inline constexpr USHORT kCmdRestore = 1038;

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
