// The check mark of a menu item, which every menu the window shows keeps by the same message.
#pragma once

#include "platform/pmtypes.h"

// Sets or clears the check mark of a menu item (searched in submenus too).
void SetCheckMark(HWND menu, USHORT item, LONG flag);
