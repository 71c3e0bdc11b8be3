/*
 * Turns byte counts, a percentage and a reset day into the English of the tip and the notices.
 * Both take the allowance from AllowanceFigure and the day from DayOrdinal, so they word them
 * alike.
 */
#include "window/allowance_words.h"

#include "monitor/scaled_figure.h"

#include <array>
#include <cmath>

namespace {

std::string Figure(std::uint64_t bytes)
{
    return ScaledFigure(static_cast<double>(bytes), FigureUnit::Bytes).data();
}

} // namespace

std::string AllowanceFigure(std::uint64_t bytes)
{
    constexpr std::array<const char*, 6> kPrefixes{"EiB", "PiB", "TiB", "GiB", "MiB", "KiB"};
    for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
        const unsigned shift = 10 * static_cast<unsigned>(kPrefixes.size() - i);
        // The shift runs from 60 for EiB down to 10 for KiB.
        const std::uint64_t unit = std::uint64_t{1} << shift;
        // 20 GiB passes at GiB. 1.5 GiB is 1536 MiB, which the limit of 1024 refuses, as it does
        // the count in KiB, so it falls through to the scaled figure.
        if (bytes >= unit && bytes % unit == 0 && bytes / unit < 1024)
            return std::to_string(bytes / unit) + " " + kPrefixes.at(i);
    }
    return Figure(bytes);
}

std::string DayOrdinal(int day)
{
    const int tens = day % 100 / 10;
    const int ones = day % 10;
    // The tens are tested first, so 12 gives "12th" but 22 gives "22nd".
    const char* suffix = tens == 1 || ones > 3 || ones == 0 ? "th" : ones == 1 ? "st" : ones == 2 ? "nd" : "rd";
    return std::to_string(day) + suffix;
}

std::uint64_t UsedPercent(std::uint64_t used, std::uint64_t allowance)
{
    if (allowance == 0)
        return 100;
    // Whole bytes and whole allowances up to 2^64 would overflow a product of integers.
    return static_cast<std::uint64_t>(std::floor(100.0L * static_cast<long double>(used) / allowance));
}

std::string AllowanceTipClause(std::uint64_t used, std::uint64_t allowance, bool receivedOnly, int monthStartDay)
{
    return "(" + std::to_string(UsedPercent(used, allowance)) + " % of " + AllowanceFigure(allowance) +
           (receivedOnly ? " received" : "") + ", resets on the " + DayOrdinal(monthStartDay) + ")";
}

NoticeWords AllowanceNoticeWords(const usage::AllowanceNotice& notice)
{
    // From 100 on the words say "all of" instead of a number.
    const bool all = notice.percent >= 100;
    const std::string share = all ? "all of" : std::to_string(notice.percent) + " % of";
    NoticeWords words;
    words.title = notice.name + (all ? ": allowance used up" : ": " + std::to_string(notice.percent) + " % of the allowance used");
    words.body = notice.name + " has used " + share + " its " + AllowanceFigure(notice.allowance) + " allowance " +
                 (notice.receivedOnly ? "of received bytes " : "") + "this month (" + Figure(notice.used) +
                 (notice.receivedOnly ? " received" : "") + "); the month resets on the " +
                 DayOrdinal(notice.monthStartDay) + ".";
    return words;
}
