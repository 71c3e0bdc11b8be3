// The spans usage is told in: days of local time, and months that start on the day of the month
// the user's plan starts on (1 to 28), whatever the length of the month before.
#pragma once

#include "platform/usage.h"

#include <cstdint>
#include <span>
#include <string>

// Local days, as days since 1970-01-01, first to last, both included.
struct DayRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool operator==(const DayRange&) const = default;
};

struct CivilDate {
    int year = 1970;
    unsigned month = 1; // 1 to 12
    unsigned day = 1;   // 1 to 31
    bool operator==(const CivilDate&) const = default;
};

CivilDate DateOf(std::int64_t day);
std::int64_t DayOf(const CivilDate& date);
// The English abbreviation of a month, "Jan" for 1.
const char* MonthName(unsigned month);
// A day as a person reads it: "3 Jan 2027".
std::string DayWords(std::int64_t day);

// The month that holds day, for months that start on startDay (1 to 28): from startDay of the
// calendar month, or of the one before when day comes earlier, to the day before the next start.
DayRange MonthHolding(std::int64_t day, int startDay);
// The month before the one that begins on month.first.
DayRange MonthBefore(const DayRange& month, int startDay);

struct ByteTotals {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    bool operator==(const ByteTotals&) const = default;
};

// What days counted within range.
ByteTotals TotalOf(std::span<const usage::DayTotal> days, const DayRange& range);
