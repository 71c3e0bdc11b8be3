// The arithmetic of a row's graph: the round figure at its top, written as its gutter shows it,
// and the height of a column.
#pragma once

#include "monitor/scaled_figure.h"
#include "platform/pmtypes.h"

#include <string>

// The rate at the top of a strip pixels high whose highest sample is peak bytes per second:
// the least round figure of the unit whose column for the peak, in whole pixels, stays within
// the strip (the figure itself, or one up to half a pixel below the peak); powers of two for
// bytes ("256 KiB/s"), 1, 2 and 5 times a power of ten for bits ("20 Mbit/s"); and never below
// 1 KiB/s or 10 kbit/s, so a link idle but for a few bytes draws no full-height spikes.
double GraphScale(double peak, FigureUnit unit, LONG pixels);
// The scale as the strip's gutter writes it: "256 KiB/s", "1 MiB/s", "20 Mbit/s".
std::string GraphScaleText(double scale, FigureUnit unit);

// The height in pixels, 1 to pixels, of a column for rate at scale: an idle sample draws a
// flat line of 1 pixel, one at the scale fills the strip.
LONG ColumnHeight(double rate, double scale, LONG pixels);
