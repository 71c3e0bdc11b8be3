// The months usage is told in, starting on the day of the month the user's plan starts on, and
// the totals of the days within them.
#include "state/usage_periods.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Both first and last belong to the month. The start days used run from 1 to 28, days that every
// month has.
struct MonthCase {
    const char* name;
    CivilDate day;
    int startDay;
    CivilDate first;
    CivilDate last;
    friend void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }
};

class UsageMonths : public ::testing::TestWithParam<MonthCase> {};

TEST_P(UsageMonths, RunFromTheStartDayToTheDayBeforeTheNext)
{
    const MonthCase& c = GetParam();
    // DayOf turns the date into a day number, so the neighbouring days below are found by adding
    // or subtracting 1.
    const DayRange month = MonthHolding(DayOf(c.day), c.startDay);
    EXPECT_EQ(DateOf(month.first), c.first);
    EXPECT_EQ(DateOf(month.last), c.last);
    // The month before ends the day before this one starts.
    EXPECT_EQ(MonthBefore(month, c.startDay).last, month.first - 1);
    // Stepping back a month and looking up the month of the day before must agree, so months leave
    // no gap and don't overlap.
    EXPECT_EQ(MonthHolding(month.first - 1, c.startDay), MonthBefore(month, c.startDay));
}

// With start day 14, 13 January 2027 is the last day of the month begun on 14 December 2026, and
// the next day begins a new one.
INSTANTIATE_TEST_SUITE_P(
    Days, UsageMonths,
    ::testing::Values(MonthCase{"CalendarMonth", {2027, 1, 3}, 1, {2027, 1, 1}, {2027, 1, 31}},
                      MonthCase{"CalendarMonthsLastDay", {2027, 1, 31}, 1, {2027, 1, 1}, {2027, 1, 31}},
                      MonthCase{"LeapFebruary", {2028, 2, 29}, 1, {2028, 2, 1}, {2028, 2, 29}},
                      MonthCase{"TheDayBeforeTheFourteenth", {2027, 1, 13}, 14, {2026, 12, 14}, {2027, 1, 13}},
                      MonthCase{"TheFourteenth", {2027, 1, 14}, 14, {2027, 1, 14}, {2027, 2, 13}},
                      MonthCase{"FromTheFourteenthAcrossFebruary", {2027, 2, 20}, 14, {2027, 2, 14}, {2027, 3, 13}},
                      MonthCase{"TheTwentyEighthAcrossAShortFebruary", {2027, 3, 1}, 28, {2027, 2, 28}, {2027, 3, 27}},
                      MonthCase{"AcrossTheYear", {2027, 1, 5}, 28, {2026, 12, 28}, {2027, 1, 27}}),
    [](const auto& test) { return std::string(test.param.name); });

// Day 0 is 1 January 1970 and earlier days are negative, so -1 is the last day of 1969.
TEST(UsageDays, DatesAndDayNumbersAgree)
{
    EXPECT_EQ(DayOf({1970, 1, 1}), 0);
    EXPECT_EQ(DayOf({2027, 1, 3}), 20821);
    EXPECT_EQ(DateOf(-1), (CivilDate{1969, 12, 31}));
    EXPECT_EQ(DateOf(DayOf({2028, 2, 29})), (CivilDate{2028, 2, 29}));
    EXPECT_EQ(DayWords(20821), "3 Jan 2027");
    EXPECT_EQ(DayWords(DayOf({1999, 12, 31})), "31 Dec 1999");
}

// The range runs from 14 January to 13 February, both counted: 100 + 1000 = 1100. The days just
// outside, 13 January and 14 February, must add nothing. The month before takes 12 and 13 January,
// 1 + 10 = 11.
TEST(UsageDays, TotalsCountTheDaysWithinTheRangeAlone)
{
    const std::int64_t jan13 = DayOf({2027, 1, 13});
    const std::vector<usage::DayTotal> days{
        {jan13 - 1, 1, 2}, {jan13, 10, 20}, {jan13 + 1, 100, 200}, {jan13 + 31, 1000, 2000}, {jan13 + 32, 7, 7}};
    const DayRange february = MonthHolding(jan13 + 1, 14);
    EXPECT_EQ(TotalOf(days, february), (ByteTotals{1100, 2200}));
    EXPECT_EQ(TotalOf(days, MonthBefore(february, 14)), (ByteTotals{11, 22}));
    EXPECT_EQ(TotalOf(days, {jan13, jan13}), (ByteTotals{10, 20}));
    EXPECT_EQ(TotalOf({}, february), (ByteTotals{}));
}

} // namespace
