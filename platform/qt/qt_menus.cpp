/*
 * Turns a menu template into a tree of Qt actions, each choosable item and submenu entry carrying
 * its item id as the action's data. Choosing an item posts WM_COMMAND with that id to the menu's
 * owner, and ShowItemAttribute later finds the action again by the same id.
 */
#include "platform/qt/qt_menus.h"

#include "platform/core/window_record.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace platform {

namespace {

QString MenuText(PCSZ text)
{
    return MnemonicText(text ? text : "");
}

// A template because QMenuBar and QMenu offer the same add functions without sharing them through
// a base class. It calls itself for each submenu, so nesting may be of any depth.
template <typename Menu>
void AddItems(Menu& menu, std::span<const MenuItemTemplate> items, HWND owner, const QFont& font)
{
    for (const MenuItemTemplate& item : items) {
        if (item.style & MIS_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (item.style & MIS_SUBMENU) {
            QMenu* submenu = menu.addMenu(MenuText(item.text));
            submenu->setFont(font);
            submenu->menuAction()->setData(item.id);
            AddItems(*submenu, item.submenu, owner, font);
            continue;
        }
        QAction* action = menu.addAction(MenuText(item.text));
        action->setData(item.id);
        // The lambda outlives this loop, so it holds the owner and id by value and keeps no
        // reference to the template item.
        const auto id = static_cast<USHORT>(item.id);
        QObject::connect(action, &QAction::triggered, [owner, id] {
            WinPostMsg(owner, WM_COMMAND, MPFROM2SHORT(id, CMDSRC_MENU),
                       MPFROM2SHORT(CMDSRC_MENU, FALSE));
        });
    }
}

} // namespace

std::unique_ptr<QWidget> BuildMenu(const WindowRecord& menu, QWidget* parent)
{
    const QFont font = FontFromName(menu.menu->font ? menu.menu->font : "");
    if (parent) {
        auto bar = std::make_unique<QMenuBar>(parent);
        bar->setFont(font);
        AddItems(*bar, menu.menu->items, menu.owner, font);
        return bar;
    }
    auto popup = std::make_unique<QMenu>();
    popup->setFont(font);
    AddItems(*popup, menu.menu->items, menu.owner, font);
    return popup;
}

void ShowItemAttribute(QWidget& menu, SHORT item, ULONG attribute)
{
    // The search is recursive, so items inside nested submenus are found too.
    for (QAction* action : menu.findChildren<QAction*>()) {
        if (action->data().toInt() != item || action->isSeparator())
            continue;
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        action->setCheckable((attribute & MIA_CHECKED) != 0 || action->isCheckable());
        action->setChecked((attribute & MIA_CHECKED) != 0);
        action->setEnabled(!(attribute & MIA_DISABLED));
    }
}

} // namespace platform
