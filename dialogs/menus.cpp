// The menu bar and the pop-up menu. Both offer the same commands; the pop-up stands in for
// the menu bar while the window has no title bar. No item is checked here: the window sets
// the check marks of the four switches at run time.
#include "dialogs/resource_ids.h"
#include "dialogs/resource_tables.h"

#include <array>

namespace {

constexpr PCSZ kMenuFont = "8.Helv";

constexpr MenuItemTemplate Item(ULONG id, PCSZ text)
{
    return {static_cast<SHORT>(id), MIS_TEXT, 0, text, {}};
}

constexpr MenuItemTemplate kSeparator{MIT_NONE, MIS_SEPARATOR, MIA_DISABLED, nullptr, {}};

constexpr MenuItemTemplate kInterval = Item(kCmdInterval, "~Interval...");
constexpr MenuItemTemplate kStartup = Item(kCmdStartup, "~Startup...");
constexpr MenuItemTemplate kUsage = Item(kCmdUsage, "~Usage...");
constexpr MenuItemTemplate kDevices = Item(kCmdDevices, "~Devices...");
constexpr MenuItemTemplate kFloatOnTop = Item(kCmdFloatOnTop, "F~loat on top");
constexpr MenuItemTemplate kGraph = Item(kCmdGraph, "~Graph");
constexpr MenuItemTemplate kTitlebar = Item(kCmdTitlebar, "~Titlebar");
constexpr MenuItemTemplate kWindowList = Item(kCmdWindowList, "~Window list");
constexpr MenuItemTemplate kAbout = Item(kCmdAbout, "~About...");
constexpr MenuItemTemplate kExit = Item(kCmdExit, "E~xit");

constexpr std::array kConfigureItems = {
    kInterval, kStartup, kUsage, kDevices, kFloatOnTop, kGraph, kTitlebar, kWindowList, kSeparator, kExit,
};

constexpr std::array kMenuBarItems = {
    MenuItemTemplate{static_cast<SHORT>(kCmdConfigure), MIS_TEXT | MIS_SUBMENU, 0, "Con~figure",
                     kConfigureItems},
    kAbout,
};

constexpr std::array kPopupItems = {
    kInterval, kStartup, kUsage, kDevices, kFloatOnTop, kGraph, kTitlebar, kWindowList, kSeparator, kAbout, kSeparator, kExit,
};

constexpr std::array kMenus = {
    MenuTemplate{kMenuBar, kMenuFont, kMenuBarItems},
    MenuTemplate{kPopupMenu, kMenuFont, kPopupItems},
};

} // namespace

std::span<const MenuTemplate> ProgramMenus()
{
    return kMenus;
}
