// Menu windows: built from menu resources, they keep their items' attributes and post the
// chosen command to their owner.
#include "platform/core/display_driver.h"
#include "platform/core/window_core.h"
#include "platform/pmwin.h"
#include "platform/resources.h"

namespace platform {

namespace {

// A separator does not match even when its id equals the one sought, though a submenu hanging from
// it would still be searched. With searchSubmenus false only the given level counts.
bool HasItem(std::span<const MenuItemTemplate> items, SHORT id, bool searchSubmenus)
{
    for (const MenuItemTemplate& item : items) {
        if (item.id == id && !(item.style & MIS_SEPARATOR))
            return true;
        if (searchSubmenus && HasItem(item.submenu, id, true))
            return true;
    }
    return false;
}

// Each request packs two values into a parameter: mp1 holds the item id and whether submenus are
// searched, mp2 holds the attribute mask and, for a set, the new bits. Other messages, and any
// that arrive once the handle is out of the table, go to the default procedure.
MRESULT MenuWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const std::shared_ptr<WindowRecord> menu = FindWindow(hwnd);
    if (!menu || (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR))
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const auto item = static_cast<SHORT>(SHORT1FROMMP(mp1));
    if (!menu->menu || !HasItem(menu->menu->items, item, SHORT2FROMMP(mp1) != 0))
        return FALSE;
    // The lookup adds a zero entry for an item that had no attribute yet, so a query on it answers
    // 0. HasItem has already turned away unknown ids, which keeps them out of the map.
    ULONG& attribute = menu->itemAttributes[item];
    if (msg == MM_QUERYITEMATTR)
        return attribute & SHORT1FROMMP(mp2);
    const ULONG mask = SHORT1FROMMP(mp2);
    // Only bits under the mask change: attribute 6 with mask 2 and value 0 becomes 4.
    attribute = (attribute & ~mask) | (SHORT2FROMMP(mp2) & mask);
    HostDisplay().ApplyItemAttribute(*menu, item, attribute);
    return TRUE;
}

void CollectAttributes(std::span<const MenuItemTemplate> items, std::map<SHORT, ULONG>& into)
{
    // Zero attributes are left out because a missing entry reads as 0 anyway. Submenus are walked
    // after their item, so the last non-zero attribute met wins if an id occurs twice.
    for (const MenuItemTemplate& item : items) {
        if (item.attribute != 0 && item.id != MIT_NONE)
            into[item.id] = item.attribute;
        CollectAttributes(item.submenu, into);
    }
}

} // namespace

std::shared_ptr<WindowRecord> NewMenuWindow(ULONG idMenu, HWND parent, HWND owner, ULONG id)
{
    const MenuTemplate* resource = FindMenuResource(idMenu);
    if (!resource) {
        SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return nullptr;
    }
    WindowRecord init;
    init.kind = WindowKind::Menu;
    init.className = "#menu";
    init.proc = MenuWindowProc;
    init.parent = parent;
    init.owner = owner;
    init.id = id;
    init.menu = resource;
    CollectAttributes(resource->items, init.itemAttributes);
    return NewWindow(std::move(init));
}

} // namespace platform

using namespace platform;

HWND WinLoadMenu(HWND hwndFrame, HMODULE /*hmod*/, ULONG idMenu)
{
    // The frame is only the owner; the parent is the desktop. Destroying a window walks its
    // children, so this menu is not reached through its frame, but DestroyWindowsOfQueue finds it
    // as a top-level window.
    const std::shared_ptr<WindowRecord> menu = NewMenuWindow(idMenu, HWND_DESKTOP, hwndFrame, idMenu);
    return menu ? menu->hwnd : NULLHANDLE;
}

BOOL WinPopupMenu(HWND /*hwndParent*/, HWND /*hwndOwner*/, HWND hwndMenu, LONG x, LONG y,
                  LONG /*idItem*/, ULONG fs)
{
    return OnWindowThread(hwndMenu, BOOL{FALSE}, [&](WindowRecord& menu) {
        if (menu.kind != WindowKind::Menu) {
            SetLastError(PMERR_INVALID_HWND);
            return BOOL{FALSE};
        }
        HostDisplay().PopupMenu(menu, POINTL{x, y}, fs);
        return BOOL{TRUE};
    });
}
