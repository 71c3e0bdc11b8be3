// The colours of a row's graph, chosen for the window's background.
#pragma once

#include "platform/pmtypes.h"

// The received and sent colours on a background of that 0x00RRGGBB colour: blue and orange, a
// pair that colour-blind readers tell apart, each in the shade that stands out from it.
struct GraphColours {
    LONG received;
    LONG sent;
};
GraphColours GraphColoursOn(ULONG background);
