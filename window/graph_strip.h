// Each row's graph: a strip under its rate line with one pixel column per sample of the row's
// history, newest at the right, received and sent as two filled areas scaled to the highest
// sample in view, with that scale written small in a gutter at the strip's top left.
//
// A cycle moves each strip on by the samples it took, keeping the pixels that stay and
// drawing only the new columns; the scale, another link in the row or a history started
// again have the strip drawn whole. All on the main thread.
#pragma once

#include "monitor/rate_history.h"
#include "monitor/scaled_figure.h"
#include "platform/pmwin.h"
#include "window/rows.h"

#include <cstddef>
#include <string>

// The rate at the top of a strip pixels high whose highest sample is peak bytes per second:
// the least round figure of the unit whose column for the peak, in whole pixels, stays within
// the strip (the figure itself, or one up to half a pixel below the peak); powers of two for
// bytes ("256 KiB/s"), 1, 2 and 5 times a power of ten for bits ("20 Mbit/s"); and never below
// 1 KiB/s or 10 kbit/s, so a link idle but for a few bytes draws no full-height spikes.
double GraphScale(double peak, FigureUnit unit, LONG pixels);
// The scale as the strip's corner writes it: "256 KiB/s", "1 MiB/s", "20 Mbit/s".
std::string GraphScaleText(double scale, FigureUnit unit);

// The height in pixels, 1 to pixels, of a column for rate at scale: an idle sample draws a
// flat line of 1 pixel, one at the scale fills the strip.
LONG ColumnHeight(double rate, double scale, LONG pixels);

// The received and sent colours on a background of that 0x00RRGGBB colour: the one of two
// shades of each hue that stands out more from it.
struct GraphColours {
    LONG received;
    LONG sent;
};
GraphColours GraphColoursOn(ULONG background);

// The height each row's graph adds to it: none while the graph is off or nothing is shown.
LONG StripHeightOf(const TableRows& rows);

// Brings each row's strip up to its history after a cycle: moves it on by the new samples, or
// has it drawn whole when what it shows no longer holds.
void AdvanceStrips(HWND client, const TableRows& rows);
// Takes each row's strip as the table stands, for a client about to be painted whole.
void TakeStrips(HWND client, const TableRows& rows);
// Draws row k's strip (row i = k - 1 of rows) where the paint in progress covers it.
void DrawStrip(HPS hps, const RECTL& client, const TableRows& rows, std::size_t i);
// What a screen reader says of row i's strip: its time span, and the average and the peak of
// each direction over it; empty without a graph.
void DescribeStrip(std::string& description, const TableRows& rows, std::size_t i);
