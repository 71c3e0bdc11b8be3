#include "monitor/scaled_figure.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

namespace {

struct Scale {
    double perByte;
    double step; // from one prefix to the next
    std::array<std::string_view, 7> units;
};

// Up to exa, which holds the most a 64-bit counter counts: 2^64 bytes are 16.0 EiB.
constexpr Scale kBytes{1, 1024, {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"}};
constexpr Scale kBits{8, 1000, {"bit", "kbit", "Mbit", "Gbit", "Tbit", "Pbit", "Ebit"}};

constexpr std::size_t kLongestUnit = 4;

// The digits that carry the figure: those from the first one that is not zero.
int SignificantDigits(std::string_view number)
{
    const auto first = number.find_first_not_of("-0.");
    if (first == std::string_view::npos)
        return 0;
    return static_cast<int>(std::ranges::count_if(number.substr(first), [](char c) { return c >= '0' && c <= '9'; }));
}

// Writes value with as few of mostDecimals as keep it to three significant digits, each try
// rounded from the value itself, so 9.996 becomes "10.0" rather than "10.00". Returns the end
// of the number, or nullptr when it needs four digits or more before the point.
char* WriteThreeDigits(double value, int mostDecimals, std::span<char> room)
{
    for (int decimals = mostDecimals; decimals >= 0; --decimals) {
        const auto [end, error] =
            std::to_chars(room.data(), room.data() + room.size(), value, std::chars_format::fixed, decimals);
        if (error == std::errc{} && SignificantDigits({room.data(), end}) <= 3)
            return end;
    }
    return nullptr;
}

// The most decimals that can leave a figure below 1000 with three significant digits: any
// more give a fourth, so trying them first would only be undone.
int MostDecimals(double value)
{
    return value < 1 ? 3 : value < 10 ? 2 : value < 100 ? 1 : 0;
}

} // namespace

FigureText ScaledFigure(double bytes, FigureUnit unit)
{
    const Scale& scale = unit == FigureUnit::Bytes ? kBytes : kBits;
    FigureText text{};
    // The number, then a space, the unit and the NUL.
    const std::span<char> room(text.data(), text.size() - kLongestUnit - 2);
    double value = bytes * scale.perByte;
    std::size_t prefix = 0;
    char* end = nullptr;
    for (;; ++prefix, value /= scale.step) {
        // A figure of 1000 or more has four digits before the point under this prefix.
        if (value >= 1000 && prefix + 1 < scale.units.size())
            continue;
        // Without a prefix a figure is whole, as the counters count whole bytes; under a prefix
        // a figure just past it needs three decimals ("0.977 KiB").
        end = WriteThreeDigits(value, prefix == 0 ? 0 : MostDecimals(value), room);
        if (end != nullptr || prefix + 1 == scale.units.size())
            break;
    }
    if (end == nullptr)
        end = std::to_chars(room.data(), room.data() + room.size(), value, std::chars_format::scientific, 2).ptr;
    *end++ = ' ';
    *std::ranges::copy(scale.units[prefix], end).out = '\0';
    return text;
}
