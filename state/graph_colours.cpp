#include "state/graph_colours.h"

#include <algorithm>
#include <cmath>

namespace {

// WCAG's relative luminance of an sRGB colour.
double Luminance(ULONG rgb)
{
    const auto channel = [](ULONG value) {
        const double c = static_cast<double>(value & 0xFF) / 255;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

double Contrast(ULONG a, ULONG b)
{
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

ULONG Mixed(ULONG rgb, ULONG toward, int tenths)
{
    ULONG mixed = 0;
    for (const int shift : {16, 8, 0}) {
        const auto from = static_cast<int>(rgb >> shift & 0xFF);
        const auto to = static_cast<int>(toward >> shift & 0xFF);
        mixed |= static_cast<ULONG>(from + (to - from) * tenths / 10) << shift;
    }
    return mixed;
}

// The shade of a hue for the background: the light one on a background that white stands out
// from more than black, the dark one otherwise, taken further toward white or black only as
// far as it needs to stand out as graphics must (3:1).
LONG StandingOut(ULONG background, ULONG dark, ULONG light)
{
    constexpr double kGraphicsContrast = 3;
    const bool onDark = Contrast(background, 0xFFFFFF) >= Contrast(background, 0x000000);
    const ULONG shade = onDark ? light : dark;
    const ULONG end = onDark ? 0xFFFFFF : 0x000000;
    for (int tenths = 0; tenths < 10; ++tenths)
        if (const ULONG colour = Mixed(shade, end, tenths); Contrast(background, colour) >= kGraphicsContrast)
            return static_cast<LONG>(colour);
    return static_cast<LONG>(end);
}

} // namespace

GraphColours GraphColoursOn(ULONG background)
{
    return {StandingOut(background, 0x1F5FBF, 0x6CB4FF), StandingOut(background, 0xB8500A, 0xFFA040)};
}
