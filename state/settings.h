// The values the program remembers between runs, kept in the user profile under the
// application "zelquorbit", one key per field, and the hidden links ("Hidden",
// state/hidden_links.h). Loaded once at start and saved on close, both on
// the main thread; while the program runs, changes go to this record only.
//
// The main thread writes every field. The MonitorThread reads winInt, winList and winGraph and
// the AnimationThread winInt, each handed the field by the code that starts it; the
// TopmostKeeper reads winFloat. Those words are atomic. font and winPos are used on the main
// thread only.
#pragma once

#include "platform/pmtypes.h"

#include <algorithm>
#include <atomic>

inline constexpr LONG kMinInterval = 1;
inline constexpr LONG kMaxInterval = 30;

// The interval as the threads use it: they sleep for it, so whatever was stored counts as 1
// to 30.
constexpr LONG ClampedInterval(LONG stored)
{
    return std::clamp(stored, kMinInterval, kMaxInterval);
}

struct Settings {
    std::atomic<LONG> winFramed{0};  // "WinFramed": the frame has title bar, menus and buttons
    std::atomic<LONG> winInt{1};     // "Winint": update interval in seconds, 1 to 30
    std::atomic<LONG> winFloat{0};   // "Winfloat": the window floats on top
    std::atomic<LONG> winList{1};    // "Winlist": the title follows the connection
    std::atomic<LONG> winGraph{0};   // "Wingraph": each row draws its recent traffic
    std::atomic<LONG> winEachWay{0}; // "Wineachway": a row's rates received and sent apart
    std::atomic<LONG> winIcon{0};    // "Winicon": the lamps and the figures in the status area
    std::atomic<LONG> winNotices{0}; // "Winnotices": desktop notices as connections come and go
    char font[50] = "10.System VIO"; // "font": point size, full stop, face name
    // "backcolour", "fontcolour": RGB 0x00RRGGBB, or a negative colour index. These start
    // values remain when the saved colours are not loaded ("/defcolour").
    std::atomic<LONG> backColour{-47};
    std::atomic<LONG> fontColour{0};
    SWP winPos{}; // "Winpos": the frame's position and size
};

extern Settings settings;

// Reads every field from the user profile, or its default where the profile has no usable
// value. Needs desktopRect and keepDefaultColours set.
void LoadSettings();

// Writes the fields whose values differ from what the profile held when they were loaded (all
// of them without a load); a key another copy of the program changed meanwhile is left as that
// copy wrote it. false when the write failed, which leaves the old stored values and says why
// on standard error.
bool WriteSettings();
