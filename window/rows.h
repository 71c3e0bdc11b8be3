// Painting the rows, invalidating the bands of changed rows, and fitting the frame to them.
#pragma once

#include "platform/pmwin.h"

#include <cstddef>

// Whether the slot is drawn as a row, given the displayed count.
bool IsRow(std::size_t slot, LONG shown);

// The advance of a text in the presentation space's font.
LONG TextWidth(HPS hps, const char* text);

void PaintClient(HWND client);
void InvalidateChangedRows(HWND client);
void AutoSizeFrame();
