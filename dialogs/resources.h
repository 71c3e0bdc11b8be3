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
