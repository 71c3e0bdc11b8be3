// The bars of the Usage dialog's two charts: a link's last 31 days and its last 12 months, each
// bar with the figures a reader is told of it.
#pragma once

#include "platform/usage.h"
#include "state/usage_periods.h"

#include <cstdint>
#include <string>
#include <vector>

struct UsageBar {
    DayRange span;       // the local days the bar counts
    std::string label;   // under the bar: the day of the month, or the month ("3", "Jan")
    bool counted = true; // counting of the link had begun by the bar's last day
    ByteTotals totals;
};

inline constexpr std::size_t kDayBars = 31;
inline constexpr std::size_t kMonthBars = 12;
// The store is read from this many days before today: twelve months of 31 days at most, and
// the days back to a month start on the 28th.
inline constexpr std::int64_t kUsageDaysRead = 12 * 31 + 28;

// The days today - 30 to today, oldest first.
std::vector<UsageBar> DayBars(const usage::InterfaceUsage& link, std::int64_t today);
// The 12 months that end with the one holding today, by the link's month start, oldest first.
std::vector<UsageBar> MonthBars(const usage::InterfaceUsage& link, std::int64_t today);

// What a bar counted, as a reader is told it: "3 Jan 2027: received 1.21 GiB, sent 88.0 MiB";
// a month says its days ("14 Dec 2026 - 13 Jan 2027: ...").
std::string BarFigures(const UsageBar& bar);
