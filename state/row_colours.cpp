/*
 * Picks row colours from the stored pair, and fits markers and separators to the background
 * through StandingOut.
 */
#include "state/row_colours.h"

#include "platform/pmgpi.h"
#include "state/contrast.h"

namespace {

constexpr ULONG kMarkerBlue = 0x0000FF;

} // namespace

bool FollowsDesktop(LONG backColour, LONG fontColour)
{
    // Both halves must match: red text on the entry field's background stays red.
    return backColour == SYSCLR_ENTRYFIELD && (fontColour == CLR_BLACK || fontColour == 0);
}

LONG ShownTextColour(LONG backColour, LONG fontColour)
{
    return FollowsDesktop(backColour, fontColour) ? SYSCLR_ENTRYFIELDTEXT : fontColour;
}

ULONG MarkerColourOn(ULONG background)
{
    return StandingOut(kMarkerBlue, background);
}

ULONG SeparatorColourOn(ULONG text, ULONG background)
{
    return StandingOut(text, background);
}
