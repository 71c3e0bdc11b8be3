/*
 * Turns one link's daily counts into chart bars and words each bar for a reader. DayBars and
 * MonthBars choose the day ranges and labels, while BarOf totals a range and notes whether
 * counting had begun, so that BarFigures does not report an uncounted bar as zero traffic.
 */
#include "dialogs/usage_bars.h"

#include "monitor/scaled_figure.h"

#include <algorithm>

namespace {

UsageBar BarOf(const usage::InterfaceUsage& link, const DayRange& span, std::string label)
{
    // The span's last day decides, so a month in which counting began halfway through is already
    // counted.
    return {span, std::move(label), span.last >= usage::LocalDay(link.since), TotalOf(link.days, span)};
}

std::string Figure(std::uint64_t bytes)
{
    return ScaledFigure(static_cast<double>(bytes), FigureUnit::Bytes).data();
}

} // namespace

std::vector<UsageBar> DayBars(const usage::InterfaceUsage& link, std::int64_t today)
{
    std::vector<UsageBar> bars;
    for (std::int64_t day = today - static_cast<std::int64_t>(kDayBars) + 1; day <= today; ++day)
        bars.push_back(BarOf(link, {day, day}, std::to_string(DateOf(day).day)));
    return bars;
}

std::vector<UsageBar> MonthBars(const usage::InterfaceUsage& link, std::int64_t today)
{
    std::vector<UsageBar> bars;
    DayRange month = MonthHolding(today, link.monthStartDay);
    for (std::size_t i = 0; i < kMonthBars; ++i) {
        // A month is named after the calendar month most of its days fall in: the one it starts
        // in, unless it starts after the middle of that month.
        const CivilDate start = DateOf(month.first);
        // With a start on the 20th, 20 Jan to 19 Feb is named Feb; with the 14th, 14 Jan to 13 Feb
        // stays Jan.
        const CivilDate named = start.day > 15 ? DateOf(month.last) : start;
        bars.push_back(BarOf(link, month, MonthName(named.month)));
        month = MonthBefore(month, link.monthStartDay);
    }
    // The walk went back from today's month, so the newest bar came first.
    std::ranges::reverse(bars);
    return bars;
}

std::string BarFigures(const UsageBar& bar)
{
    std::string span = DayWords(bar.span.first);
    if (bar.span.last != bar.span.first)
        span += " - " + DayWords(bar.span.last);
    if (!bar.counted)
        return span + ": not counted yet";
    return span + ": received " + Figure(bar.totals.received) + ", sent " + Figure(bar.totals.sent);
}
