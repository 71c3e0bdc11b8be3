// The monitor window's behaviours, run by the client window procedure on the main thread.
#pragma once

#include <cstddef>
#include <optional>

#include "monitor/interface_table.h"
#include "platform/pmwin.h"

#include <atomic>

// Rebuilds the frame with or without title bar, system menu, menu bar and minimize button.
void ToggleTitleBar();

// Gives the frame the title the monitor prepared, when it changed and the window list
// setting is on.
void ApplyTitleText();
// The title last given to the frame; main thread only.
extern TitleBuffer appliedTitleText;

// Lets the user move the frame by dragging its client.
void DragMoveFrame(HWND client);

// Shows the pop-up menu while the frame has no menu bar: beside the pointer when the mouse
// asked for it, inside the window's top-left corner when the keyboard did. Over a row (slot),
// the menu begins with the item that hides the row's link. The status icon's menu opens at the
// pointer whether the frame has a menu bar or not, since the window may be hidden.
enum class MenuPlace { AtPointer, AtWindow, ForStatusIcon };
void ShowPopupMenu(MenuPlace place, std::optional<std::size_t> slot = std::nullopt);
// Hides the link of the row the pop-up menu was last opened over.
void HideMenuRowLink();

// Reads a colour parameter of the client into its setting; an absent one leaves the setting
// as it was. An index parameter can be taken as it is or resolved to RGB by the cached
// presentation space.
enum class ColourForm { Raw, ResolvedIndex };
void ReadColour(HWND client, ULONG id, std::atomic<LONG>& setting, ColourForm form);

// The desktop's font dialog, starting from the window's font; the font chosen reaches the
// client as a dropped font does.
void ChooseClientFont(HWND client);

// Takes a font or colour the client was given into the settings.
void PresentationChanged(HWND client, ULONG id);

// Keeps winPos with the frame and restores a frame sized to the desktop's full width.
void WindowPositionChanged(const SWP* newAndOld);

// The screens changed (WM_DESKTOPCHANGED): the frame keeps its size and is put back onto the
// monitor that now holds most of it, or the nearest, as a fit would put it; a frame wholly on a
// monitor stays where it stands.
void FollowDesktopChange();
