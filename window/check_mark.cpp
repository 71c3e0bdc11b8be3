/*
 * Turns a flag into a menu item's check attribute, any nonzero value setting it.
 */
#include "window/check_mark.h"

#include "platform/pmwin.h"
#include "platform/resources.h"

void SetCheckMark(HWND menu, USHORT item, LONG flag)
{
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, flag ? MIA_CHECKED : 0));
}
