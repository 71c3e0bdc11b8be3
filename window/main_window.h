// The main window: its frame and client, the cached presentation space the client draws with,
// and the font metrics. Built at start and rebuilt by the title-bar toggle, on the main thread.
#pragma once

#include "platform/pmwin.h"

#include <array>

struct FramePos {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};

inline constexpr ULONG kDecorationFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON;

extern ULONG frameFlags;     // kept between creations
extern FramePos framePos;    // where the frame was last put
extern HPS cachehps;         // the client's presentation space, in RGB colour mode
extern LONG lineHeight;      // the font's maximum baseline extent
extern LONG charWidth;       // the font's average character width

// When a new frame is first shown: at once, or only once it has been fitted to the rows
// (ShowLaidOutFrame), so that its first picture on the screen already holds them.
enum class FirstShow { AtOnce, LaidOut };

// Creates the frame and client at the saved place with the saved font and colours; ends the
// process with exit code 8 when the frame or the presentation space cannot be had.
void CreateMainWindow(FirstShow show = FirstShow::AtOnce);

// Shows a frame created to be shown laid out, once fitted to the rows; a frame already shown
// is left as it is.
void ShowLaidOutFrame();

// Gets the client's presentation space anew, in RGB mode, with the animation bitmaps loaded.
void RecreateCachedPs();

// Takes the frame's current position and size into winPos, then writes the fields that
// changed. false when the write failed; the program then ends with the failure status.
bool SaveSettings();

// Tells in the program's error box which file a failed save could not write, and why.
void ShowSaveFailure();

// Where a frame of the given place must go to stand inside the desktop at its right and top
// edges, kDesktopMargin inside them; the left and bottom edges are not tested.
FramePos PlaceInsideDesktop(FramePos pos, const RECTL& desktop);

// The monitor a frame at this place belongs to: the one holding most of it, else the nearest.
RECTL MonitorOf(const FramePos& pos);

// Where a frame standing at current is put at the size cx by cy: its anchored corner kept, then
// moved inward only as far as it takes to stand wholly on the monitor it belongs to.
FramePos PlacedOnMonitor(const SWP& current, LONG cx, LONG cy);
