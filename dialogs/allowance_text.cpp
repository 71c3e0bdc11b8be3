/*
 * Turns typed text such as "1.5 GiB" into an exact byte count, and a count back into short text.
 * ReadAllowance splits the trimmed text at the first character that is neither digit nor dot, has
 * ReadDecimal read the number and Bytes scale it by a unit from kUnits. The arithmetic stays in
 * integers, so a figure is exact or refused, not rounded. AllowanceText walks the same table and
 * keeps the shortest exact figure.
 */
#include "dialogs/allowance_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <numeric>
#include <utility>

namespace {

struct Unit {
    std::string_view name;
    std::uint64_t bytes;
};

constexpr std::uint64_t kKi = 1024;
constexpr std::uint64_t kK = 1000;
// In the order AllowanceText tries them.
constexpr std::array kUnits = {
    Unit{"TiB", kKi * kKi * kKi * kKi}, Unit{"GiB", kKi * kKi * kKi}, Unit{"MiB", kKi * kKi}, Unit{"KiB", kKi},
    Unit{"TB", kK * kK * kK * kK},      Unit{"GB", kK * kK * kK},      Unit{"MB", kK * kK},      Unit{"kB", kK},
    Unit{"B", 1},
};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// "12.75" as a whole part and a fraction of up to 9 digits, kept exact: 12 and 750000000.
struct Decimal {
    std::uint64_t whole = 0;
    std::uint64_t billionths = 0;
};
constexpr std::uint64_t kBillion = 1'000'000'000;

std::optional<Decimal> ReadDecimal(std::string_view digits)
{
    Decimal number;
    bool seen = false;
    std::size_t i = 0;
    for (; i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])); ++i, seen = true) {
        const auto digit = static_cast<std::uint64_t>(digits[i] - '0');
        // Tested before the multiplication, since unsigned overflow would wrap silently to a small
        // number.
        if (number.whole > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        number.whole = number.whole * 10 + digit;
    }
    if (i < digits.size() && digits[i] == '.') {
        // The worth of the next digit in billionths: for "12.75", 7 * 100000000 + 5 * 10000000. It
        // reaches 0 after nine digits, so a tenth is refused, even a zero.
        std::uint64_t scale = kBillion / 10;
        for (++i; i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])); ++i, seen = true) {
            if (scale == 0)
                return std::nullopt;
            number.billionths += static_cast<std::uint64_t>(digits[i] - '0') * scale;
            scale /= 10;
        }
    }
    // Accepts "5." and ".5" but not a lone dot, nor "1.2.3", where reading stops at the second
    // dot.
    if (!seen || i != digits.size())
        return std::nullopt;
    return number;
}

// number times unit, when it is a whole number of bytes that fits.
std::optional<std::uint64_t> Bytes(const Decimal& number, std::uint64_t unit)
{
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    if (number.whole > kMost / unit)
        return std::nullopt;
    const std::uint64_t whole = number.whole * unit;
    // The fraction's bytes, billionths * unit / 10^9, reckoned over their common divisor so
    // that nothing overflows; a fraction that is no whole byte is not an allowance.
    const std::uint64_t common = std::gcd(unit, kBillion);
    // For 1.5 GiB the common divisor is 512, so 500000000 / 1953125 = 256, times 2097152 gives
    // 536870912 bytes. 0.1 KiB would be 102.4 bytes and is refused here.
    if (number.billionths % (kBillion / common) != 0)
        return std::nullopt;
    const std::uint64_t fraction = number.billionths / (kBillion / common) * (unit / common);
    if (fraction > kMost - whole)
        return std::nullopt;
    return whole + fraction;
}

} // namespace

AllowanceEntry ReadAllowance(std::string_view text)
{
    text = Trimmed(text);
    // Blank text is accepted as an entry without a byte count; AllowanceText gives empty text for
    // a missing count in turn.
    if (text.empty())
        return {true, std::nullopt};
    std::size_t split = 0;
    while (split < text.size() && (std::isdigit(static_cast<unsigned char>(text[split])) || text[split] == '.'))
        ++split;
    const std::optional<Decimal> number = ReadDecimal(text.substr(0, split));
    const std::string_view unitName = Trimmed(text.substr(split));
    if (!number)
        return {};
    // A bare number counts in the table's second entry, so "2" means 2 GiB; reordering kUnits
    // would change that.
    std::uint64_t unit = kUnits[1].bytes;
    if (!unitName.empty()) {
        const auto* found = std::ranges::find_if(kUnits, [&](const Unit& u) { return SameLetters(u.name, unitName); });
        if (found == kUnits.end())
            return {};
        unit = found->bytes;
    }
    const std::optional<std::uint64_t> bytes = Bytes(*number, unit);
    // The store keeps an allowance as a signed 64-bit count.
    if (!bytes || *bytes == 0 || *bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return {};
    return {true, bytes};
}

std::string AllowanceText(std::optional<std::uint64_t> bytes)
{
    if (!bytes)
        return {};
    // The shortest figure that is exact to a tenth of its unit; binary units first among equals.
    std::string shortest;
    for (const Unit& unit : kUnits) {
        const std::uint64_t rest = *bytes % unit.bytes;
        // Skips units larger than the count and those needing more than one decimal: 1610612736
        // bytes pass as "1.5 GiB" and "1536 MiB", and the shorter wins.
        if (*bytes < unit.bytes || rest * 10 % unit.bytes != 0)
            continue;
        std::string figure = std::to_string(*bytes / unit.bytes);
        if (rest != 0)
            figure += "." + std::to_string(rest * 10 / unit.bytes);
        figure += " " + std::string(unit.name);
        // The strict comparison keeps the earlier unit when lengths are equal, so the order of
        // kUnits decides ties.
        if (shortest.empty() || figure.size() < shortest.size())
            shortest = std::move(figure);
    }
    if (!shortest.empty())
        return shortest;
    // Reached only for 0, as the unit B takes every other count.
    return std::to_string(*bytes) + " B";
}
