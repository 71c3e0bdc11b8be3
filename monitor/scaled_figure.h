// A byte count or a rate as the rows show it: scaled by a prefix to three significant digits,
// bytes with binary prefixes ("4.91 GiB"), bits with decimal ones ("2.06 Mbit"), as network
// people count them.
#pragma once

#include <array>

enum class FigureUnit {
    Bytes, // B, KiB, MiB, GiB ... (1024 each)
    Bits,  // bit, kbit, Mbit, Gbit ... (1000 each), eight to the byte
};

// NUL-terminated; room for the longest figure any double gives.
using FigureText = std::array<char, 24>;

// bytes written in the unit with its prefix, a space between number and unit. Below the first
// prefix the figure is whole ("0 B", "999 B"); a figure that would round to 1000 of a prefix
// takes the next one ("1.00 KiB" for 1023.6 bytes, "0.977 KiB" for 1000). Beyond the largest
// prefix the three digits take an exponent.
FigureText ScaledFigure(double bytes, FigureUnit unit);
