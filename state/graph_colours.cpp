#include "state/graph_colours.h"

#include "state/contrast.h"

namespace {

// The shade of a hue for the background: the light one on a background that white stands out
// from more than black, the dark one otherwise, taken further toward white or black only as
// far as it needs to stand out as graphics must (3:1).
LONG ShadeOn(ULONG background, ULONG dark, ULONG light)
{
    const bool onDark = Contrast(background, 0xFFFFFF) >= Contrast(background, 0x000000);
    const ULONG shade = onDark ? light : dark;
    const ULONG end = onDark ? 0xFFFFFF : 0x000000;
    for (int tenths = 0; tenths < 10; ++tenths)
        if (const ULONG colour = Mixed(shade, end, tenths, 10); Contrast(background, colour) >= kGraphicsContrast)
            return static_cast<LONG>(colour);
    return static_cast<LONG>(end);
}

} // namespace

GraphColours GraphColoursOn(ULONG background)
{
    return {ShadeOn(background, 0x1F5FBF, 0x6CB4FF), ShadeOn(background, 0xB8500A, 0xFFA040)};
}
