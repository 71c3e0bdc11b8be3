#include "state/usage_periods.h"

#include <array>
#include <chrono>

namespace {

constexpr std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

using std::chrono::sys_days;
using std::chrono::year_month;
using std::chrono::year_month_day;

sys_days Start(year_month month, int startDay)
{
    return sys_days{month / std::chrono::day{static_cast<unsigned>(startDay)}};
}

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
    return kMonthNames.at(month - 1);
}

std::string DayWords(std::int64_t day)
{
    const CivilDate date = DateOf(day);
    return std::to_string(date.day) + " " + MonthName(date.month) + " " + std::to_string(date.year);
}

DayRange MonthHolding(std::int64_t day, int startDay)
{
    const year_month_day date{sys_days{std::chrono::days{day}}};
    year_month month = date.year() / date.month();
    if (static_cast<unsigned>(date.day()) < static_cast<unsigned>(startDay))
        month -= std::chrono::months{1};
    // A start day of at most 28 is in every month, so no month is left out or counted twice.
    return {Start(month, startDay).time_since_epoch().count(),
            (Start(month + std::chrono::months{1}, startDay) - std::chrono::days{1}).time_since_epoch().count()};
}

DayRange MonthBefore(const DayRange& month, int startDay)
{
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
