// The program's icon in the desktop's status area (the panel's tray): a modem's two lamps and a
// tip with the figures, so the window may be hidden and the links still watched. Main thread only.
#pragma once

#include "platform/pmtypes.h"

#include <string>
#include <string_view>

namespace desktop {

// The modem's body the lamps sit in, 0x00RRGGBB. The panel's own colour is not known, so the
// lamps' colours are chosen against this body, which the picture always draws behind them.
inline constexpr ULONG kStatusIconBody = 0x262A30;
// A lamp that is out: a shade of the body, seen as a lamp without standing out.
inline constexpr ULONG kStatusLampDark = 0x4E545C;

// Each lamp's colour, 0x00RRGGBB: received on the left, sent on the right.
struct StatusLamps {
    ULONG received = kStatusLampDark;
    ULONG sent = kStatusLampDark;

    bool operator==(const StatusLamps&) const = default;
};

// What the user did to the icon: mp1 of the message the icon posts to its window.
inline constexpr ULONG kStatusIconActivated = 1; // a click: the window to the front, or away
inline constexpr ULONG kStatusIconMenu = 2;      // the icon's context menu was asked for

// Why the desktop can show no status icon now, in words for the user (code page 850); empty
// while it can.
std::string StatusAreaMissing();

// Shows the icon, or brings the one shown up to date: its picture is drawn again only when a
// lamp changed, its tip (code page 850, lines apart by '\n') set only when its text changed. The
// icon posts message to window, mp1 what the user did. false when the desktop has no status
// area, and nothing is shown.
bool ShowStatusIcon(HWND window, ULONG message, const StatusLamps& lamps, std::string_view tip);

// Takes the icon out of the status area; without one shown, nothing happens.
void RemoveStatusIcon();

} // namespace desktop
