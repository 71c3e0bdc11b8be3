// The status icon: the latest cycle's lamps and figures in the desktop's status area, a click
// that shows or hides the window, and the pop-up menu as the icon's menu. Main thread only.
#pragma once

#include "monitor/interface_table.h"
#include "monitor/scaled_figure.h"
#include "platform/pmwin.h"
#include "platform/status_icon.h"

#include <span>
#include <string>
#include <string_view>

// Posted by the icon to the frame; mp1 desktop::kStatusIconActivated or kStatusIconMenu.
inline constexpr ULONG UM_STATUSICON = WM_USER + 21;

// The lamps for a cycle's rows: each lit in its graph colour when some row moved bytes that way
// in the cycle, dark otherwise.
desktop::StatusLamps LampsOf(std::span<const SlotFacts> rows);

// The icon's tip: the window's title, then one line per row with its rates each way in the rows'
// unit ("eth0: received 1.20 KiB/s, sent 300 B/s").
std::string StatusIconTip(std::string_view title, std::span<const SlotFacts> rows, FigureUnit unit);

// Shows the icon with the latest cycle's lamps and figures while the setting is on and the
// desktop has a status area, and takes it away otherwise; the first time the setting is on
// without a status area, standard error says why.
void FollowStatusIcon();

// Before a menu with the icon's item is loaded: the item says why where it cannot be had.
void NameStatusIconItemForDesktop();
// After: its check mark, and greyed where the desktop has no status area.
void MarkStatusIconItem(HWND menu);

// The menu's item: the setting flipped and the icon shown or taken away.
void ToggleStatusIcon();

// What the user did to the icon (UM_STATUSICON): a click brings a hidden window back to the
// front and hides a shown one; the icon's menu is the window's pop-up menu.
void StatusIconEvent(ULONG event);
