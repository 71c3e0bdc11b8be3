/*
 * Picks a round scale for a peak, writes it as text and turns rates into column heights against
 * it.
 */
#include "window/graph_scale.h"

#include <algorithm>
#include <cmath>

double GraphScale(double peak, FigureUnit unit, LONG pixels)
{
    // A peak this much above a figure still rounds to the strip's top pixel at it.
    const double reach = 1 + 0.5 / std::max<LONG>(pixels - 1, 1);
    if (unit == FigureUnit::Bytes) {
        double scale = 1024;
        while (scale * reach < peak)
            scale *= 2;
        return scale;
    }
    // A peak of 3,000 bytes/s is 24,000 bits/s; in a 101-pixel strip 20,000 falls short, so 50,000
    // is taken and returned as 6,250 bytes/s.
    const double bits = peak * 8;
    for (double decade = 1e4;; decade *= 10)
        for (const double step : {1.0, 2.0, 5.0})
            if (step * decade * reach >= bits || !std::isfinite(decade))
                return step * decade / 8;
}

std::string GraphScaleText(double scale, FigureUnit unit)
{
    std::string text = ScaledFigure(scale, unit).data();
    // A round figure needs no decimals: "1.00 MiB" reads "1 MiB".
    const std::size_t point = text.find('.');
    // Decimals go only when zeros alone stand between point and space, so "1.50 MiB" keeps its
    // own.
    const std::size_t space = text.find(' ');
    if (point != std::string::npos && space != std::string::npos && point < space &&
        text.find_first_not_of('0', point + 1) == space)
        text.erase(point, space - point);
    return text + "/s";
}

LONG ColumnHeight(double rate, double scale, LONG pixels)
{
    if (pixels <= 0)
        return 0;
    if (!(rate > 0) || !(scale > 0))
        return 1;
    // One pixel is the base line and the rest is shared out: half the scale in 101 pixels gives
    // 51.
    const double filled = std::min(rate / scale, 1.0) * (pixels - 1);
    return std::clamp<LONG>(1 + static_cast<LONG>(std::lround(filled)), 1, pixels);
}
