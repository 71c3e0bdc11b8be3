// Each row's graph: a strip under its rate line with one pixel column per sample of the row's
// history, newest at the right, received and sent as two filled areas scaled to the highest
// sample in view, with that scale written small in a gutter at the strip's top left.
//
// A cycle moves each strip on by the samples it took, keeping the pixels that stay and
// drawing only the new columns; the scale, another link in the row or a history started
// again have the strip drawn whole. All on the main thread.
#pragma once

#include "platform/pmwin.h"
#include "window/rows.h"

#include <cstddef>
#include <string>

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
