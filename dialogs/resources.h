// The program's resources: the menu bar and pop-up menu, the About, Interval and
// Startup-objects dialog templates, the icon and the modem bitmaps (ids in resource_ids.h).
#pragma once

// Registers every resource with the platform; called once at start, before the main window
// is created.
void RegisterProgramResources();

#include <string_view>

// Names the link in the first item of the row's pop-up menu ("~Hide eth0"), cut to the item's
// field; the menu takes it at its next load.
void NameHideItem(std::string_view linkName);

// Where the desktop has no status area the status icon's item says why (missing, code page
// 850); an empty reason gives the item its plain text. The menus take it at their next load.
void NameStatusIconItem(std::string_view missing);
