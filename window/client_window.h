// The window procedure of the client window class "IP_CLIENT".
#pragma once

#include "platform/pmwin.h"

inline constexpr PCSZ kClientClass = "IP_CLIENT";

MRESULT ClientWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
