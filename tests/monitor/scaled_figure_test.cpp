#include "monitor/scaled_figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct FigureCase {
    double bytes;
    FigureUnit unit;
    const char* text;
};

constexpr FigureUnit B = FigureUnit::Bytes;
constexpr FigureUnit bit = FigureUnit::Bits;

// From nothing to 100 Gbit/s and beyond, with the figures on both sides of each prefix's
// boundary: a figure that would round to 1000 of a prefix takes the next one.
const FigureCase kFigures[] = {
    {0, B, "0 B"},
    {0.6, B, "1 B"},
    {2.5, B, "2 B"}, // halves go to the even neighbour, as printf rounds exact values
    {999.4, B, "999 B"},
    {999.5, B, "0.976 KiB"},
    {1000, B, "0.977 KiB"},
    {1023.6, B, "1.00 KiB"},
    {1024, B, "1.00 KiB"},
    {1030, B, "1.01 KiB"},
    {10234, B, "9.99 KiB"},
    {10235, B, "10.0 KiB"},
    {102348, B, "99.9 KiB"},
    {102350, B, "100 KiB"},
    {257024, B, "251 KiB"},
    {1023.4 * 1024, B, "0.999 MiB"},
    {1023.5 * 1024, B, "1.00 MiB"},
    {999.4 * 1024 * 1024, B, "999 MiB"},
    {999990000, B, "954 MiB"},
    {1023.6 * 1024 * 1024, B, "1.00 GiB"},
    {5272069816, B, "4.91 GiB"},
    {1099511627776.0, B, "1.00 TiB"},
    {1125899906842624.0, B, "1.00 PiB"},
    {static_cast<double>(std::numeric_limits<std::uint64_t>::max()), B, "16.0 EiB"},
    {1e30, B, "8.67e+11 EiB"},
    {0, bit, "0 bit"},
    {124.9, bit, "999 bit"},
    {125, bit, "1.00 kbit"},
    {1024, bit, "8.19 kbit"},
    {12487.5, bit, "99.9 kbit"},
    {124990, bit, "1.00 Mbit"},
    {257500, bit, "2.06 Mbit"},
    {124990000, bit, "1.00 Gbit"},
    {1.25e9, bit, "10.0 Gbit"},
    {12.5e9, bit, "100 Gbit"},
    {124.99e9, bit, "1.00 Tbit"},
    {1e30, bit, "8.00e+12 Ebit"},
};

TEST(ScaledFigure, ThreeSignificantDigitsUnderTheRightPrefix)
{
    for (const FigureCase& c : kFigures)
        EXPECT_EQ(std::string(ScaledFigure(c.bytes, c.unit).data()), c.text)
            << c.bytes << (c.unit == B ? " bytes" : " bytes as bits");
}

} // namespace
