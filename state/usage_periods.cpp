/*
 * Converts between day numbers and calendar dates with the chrono calendar, finds the plan month
 * around a day and adds up the days within a range. It works on bare day numbers and applies no
 * time zone. Both ends of a month come from usage::MonthStart.
 */
#include "state/usage_periods.h"

#include <array>
#include <chrono>

namespace {

constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

using std::chrono::sys_days;
using std::chrono::year_month_day;

} // namespace

CivilDate DateOf(std::int64_t day)
{
    const year_month_day date{sys_days{std::chrono::days{day}}};
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())};
}

std::int64_t DayOf(const CivilDate& date)
{
    const sys_days day{std::chrono::year{date.year} / std::chrono::month{date.month} / std::chrono::day{date.day}};
    return day.time_since_epoch().count();
}

const char* MonthName(unsigned month)
{
    // January is at index 0; a month of 0 or 13 makes at() throw std::out_of_range instead of
    // reading outside the array.
    return kMonthNames.at(month - 1);
}

std::string DayWords(std::int64_t day)
{
    const CivilDate date = DateOf(day);
    return std::to_string(date.day) + " " + MonthName(date.month) + " " + std::to_string(date.year);
}

DayRange MonthHolding(std::int64_t day, int startDay)
{
    const std::int64_t first = usage::MonthStart(day, startDay);
    // A month has 28 to 31 days, so 31 days on is always within the next one.
    return {first, usage::MonthStart(first + 31, startDay) - 1};
}

DayRange MonthBefore(const DayRange& month, int startDay)
{
    // The day before a month's first lies in the month before, provided startDay is the one that
    // month was made with.
    return MonthHolding(month.first - 1, startDay);
}

ByteTotals TotalOf(std::span<const usage::DayTotal> days, const DayRange& range)
{
    ByteTotals totals;
    for (const usage::DayTotal& day : days)
        if (day.day >= range.first && day.day <= range.last) {
            totals.received += day.received;
            totals.sent += day.sent;
        }
    return totals;
}
