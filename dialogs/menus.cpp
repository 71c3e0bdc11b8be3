// The menu bar and the pop-up menu. Both offer the same commands; the pop-up stands in for
// the menu bar while the window has no title bar. No item is checked here: the window sets
// the check marks of the four switches at run time.
#include "dialogs/resource_ids.h"
#include "dialogs/resource_tables.h"
#include "dialogs/resources.h"

#include <algorithm>
#include <array>
#include <string_view>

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
constexpr MenuItemTemplate kFont = Item(kCmdFont, "~Font...");
constexpr MenuItemTemplate kColours = Item(kCmdColours, "~Colours...");
constexpr MenuItemTemplate kFloatOnTop = Item(kCmdFloatOnTop, "F~loat on top");
constexpr MenuItemTemplate kGraph = Item(kCmdGraph, "~Graph");
constexpr MenuItemTemplate kRatesEachWay = Item(kCmdRatesEachWay, "~Rates each way");
constexpr MenuItemTemplate kShowHidden = Item(kCmdShowHidden, "Show hidd~en...");
constexpr MenuItemTemplate kTitlebar = Item(kCmdTitlebar, "~Titlebar");
constexpr MenuItemTemplate kWindowList = Item(kCmdWindowList, "~Window list");
// The item says why it is greyed where the desktop has no status area; written before each
// load of a menu.
char statusIconItemText[64] = "Status ic~on";
constexpr MenuItemTemplate kStatusIcon = Item(kCmdStatusIcon, statusIconItemText);
constexpr MenuItemTemplate kNotices = Item(kCmdNotices, "~Notices");
constexpr MenuItemTemplate kAbout = Item(kCmdAbout, "~About...");
constexpr MenuItemTemplate kExit = Item(kCmdExit, "E~xit");

constexpr std::array kConfigureItems = {
    kInterval, kStartup, kUsage, kDevices, kFont, kColours, kFloatOnTop, kGraph, kRatesEachWay, kTitlebar,
    kWindowList, kStatusIcon, kNotices, kShowHidden, kSeparator, kExit,
};

constexpr std::array kMenuBarItems = {
    MenuItemTemplate{static_cast<SHORT>(kCmdConfigure), MIS_TEXT | MIS_SUBMENU, 0, "Con~figure",
                     kConfigureItems},
    kAbout,
};

constexpr std::array kPopupItems = {
    kInterval, kStartup, kUsage, kDevices, kFont, kColours, kFloatOnTop, kGraph, kRatesEachWay, kTitlebar,
    kWindowList, kStatusIcon, kNotices, kShowHidden, kSeparator, kAbout, kSeparator, kExit,
};

// The row's item names the row's link, written before each load of the menu.
char hideItemText[32] = "~Hide";

constexpr std::array kRowPopupItems = {
    Item(kCmdHide, hideItemText), kInterval, kStartup, kUsage, kDevices, kFont, kColours, kFloatOnTop, kGraph,
    kRatesEachWay, kTitlebar, kWindowList, kStatusIcon, kNotices, kShowHidden, kSeparator, kAbout, kSeparator, kExit,
};

constexpr std::array kMenus = {
    MenuTemplate{kMenuBar, kMenuFont, kMenuBarItems},
    MenuTemplate{kPopupMenu, kMenuFont, kPopupItems},
    MenuTemplate{kRowPopupMenu, kMenuFont, kRowPopupItems},
};

// An item's text of a fixed start and a variable end, the end cut to the item's field.
template <std::size_t N>
void WriteItemText(char (&field)[N], std::string_view start, std::string_view end)
{
    const std::size_t kept = std::min(end.size(), N - 1 - start.size());
    std::copy(start.begin(), start.end(), field);
    std::copy_n(end.begin(), kept, field + start.size());
    field[start.size() + kept] = '\0';
}

} // namespace

void NameHideItem(std::string_view linkName)
{
    WriteItemText(hideItemText, "~Hide ", linkName);
}

void NameStatusIconItem(std::string_view missing)
{
    WriteItemText(statusIconItemText, missing.empty() ? "Status ic~on" : "Status ic~on: ", missing);
}

std::span<const MenuTemplate> ProgramMenus()
{
    return kMenus;
}
