#include "dialogs/resource_ids.h"
#include "dialogs/resources.h"
#include "monitor/interface_table.h"
#include "state/hidden_links.h"
#include "state/globals.h"
#include "state/settings.h"
#include "window/behaviour.h"
#include "window/check_mark.h"
#include "window/main_window.h"
#include "window/status_icon.h"

namespace {

// The pop-up menu is loaded at each opening; the one of the previous opening goes then.
HWND popupMenu = NULLHANDLE;
// The kernel's name of the link of the row the menu was opened over.
std::array<char, tcpip::statsfield::kNameSize> menuRowLink{};

} // namespace

void ShowPopupMenu(MenuPlace place, std::optional<std::size_t> slot)
{
    if (settings.winFramed && place != MenuPlace::ForStatusIcon)
        return;
    POINTL pointer{};
    if (place != MenuPlace::AtWindow) {
        WinQueryPointerPos(HWND_DESKTOP, &pointer);
    } else {
        // Asked from the keyboard, the menu opens inside the window's top-left corner.
        SWP frame{};
        WinQueryWindowPos(hwndFrame, &frame);
        pointer = {frame.x, frame.y + frame.cy - 10};
    }
    pointer.x += 10;
    WinSetFocus(HWND_DESKTOP, hwndFrame);
    if (popupMenu != NULLHANDLE)
        WinDestroyWindow(popupMenu);
    menuRowLink = slot ? CopySlotFacts(LockTableTexts(), *slot).name : decltype(menuRowLink){};
    const bool overRow = menuRowLink[0] != '\0';
    if (overRow)
        NameHideItem(menuRowLink.data());
    NameStatusIconItemForDesktop();
    popupMenu = WinLoadMenu(hwndFrame, NULLHANDLE, overRow ? kRowPopupMenu : kPopupMenu);
    SetCheckMark(popupMenu, kCmdFloatOnTop, settings.winFloat);
    SetCheckMark(popupMenu, kCmdGraph, settings.winGraph);
    SetCheckMark(popupMenu, kCmdRatesEachWay, settings.winEachWay);
    SetCheckMark(popupMenu, kCmdWindowList, settings.winList);
    SetCheckMark(popupMenu, kCmdNotices, settings.winNotices);
    SetCheckMark(popupMenu, kCmdTitlebar, settings.winFramed);
    MarkStatusIconItem(popupMenu);
    WinPopupMenu(HWND_DESKTOP, hwndFrame, popupMenu, pointer.x, pointer.y, 0,
                 PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}

void HideMenuRowLink()
{
    HiddenNames hidden = CurrentHiddenNames();
    // The monitor takes the row away at its next cycle.
    if (AddHiddenName(hidden, menuRowLink.data()))
        ChangeHiddenNames(hidden);
}
