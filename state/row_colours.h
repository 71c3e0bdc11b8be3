// The colours the rows are drawn in: the pair the user chose or the desktop's own, and the
// markers and separators of the window's own that must stand out from the background.
#pragma once

#include "platform/pmtypes.h"

// Whether the stored pair is the default one, which follows the desktop: the entry field's
// background with black text, as a first run stores it (CLR_BLACK) and as "/defcolour" starts
// it (RGB black). A colour the user gives is always RGB, so a chosen background never is.
bool FollowsDesktop(LONG backColour, LONG fontColour);

// The text colour to draw with: the entry field's own text colour for the default pair, which
// on a dark desktop is light; else the stored one.
LONG ShownTextColour(LONG backColour, LONG fontColour);

// The markers' blue on a background of that 0x00RRGGBB colour: pure blue where it stands out
// (3:1), else the nearest shade of blue that does.
ULONG MarkerColourOn(ULONG background);

// The separators in the text's 0x00RRGGBB colour, or the nearest shade of it that stands out.
ULONG SeparatorColourOn(ULONG text, ULONG background);
