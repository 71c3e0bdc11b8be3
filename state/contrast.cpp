/*
 * A shade is found by trial: StandingOut walks from the colour toward white and toward black,
 * mixing and measuring at each step, and takes the shorter walk.
 */
#include "state/contrast.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

// The least step of the way from colour to end (in 255ths) that stands out, or none.
int StepsToStandOut(ULONG colour, ULONG end, ULONG background)
{
    constexpr int kSteps = 255;
    for (int step = 0; step <= kSteps; ++step)
        if (Contrast(Mixed(colour, end, step, kSteps), background) >= kGraphicsContrast)
            return step;
    // This is 256, more than a step that succeeds can be, so a direction that never stands out
    // loses the comparison in StandingOut.
    return kSteps + 1;
}

} // namespace

double Contrast(ULONG a, ULONG b)
{
    // Ordering the two makes the ratio at least 1 whichever colour comes first; black and white
    // give 1.05 / 0.05 = 21.
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

ULONG Mixed(ULONG rgb, ULONG toward, int part, int parts)
{
    ULONG mixed = 0;
    for (const int shift : {16, 8, 0}) {
        const auto from = static_cast<int>(rgb >> shift & 0xFF);
        const auto to = static_cast<int>(toward >> shift & 0xFF);
        // Multiplying before dividing makes part == parts land exactly on the end colour. Between,
        // the change is cut toward zero: 200 toward 100 by 1/3 gives 200 - 33 = 167.
        mixed |= static_cast<ULONG>(from + (to - from) * part / parts) << shift;
    }
    return mixed;
}

ULONG StandingOut(ULONG colour, ULONG background)
{
    colour &= 0xFFFFFF;
    background &= 0xFFFFFF;
    if (Contrast(colour, background) >= kGraphicsContrast)
        return colour;
    const int lighter = StepsToStandOut(colour, 0xFFFFFF, background);
    const int darker = StepsToStandOut(colour, 0x000000, background);
    return lighter <= darker ? Mixed(colour, 0xFFFFFF, lighter, 255) : Mixed(colour, 0x000000, darker, 255);
}
