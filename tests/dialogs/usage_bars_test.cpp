// The Usage dialog's figures without a window: the bars of a link's days and months, what a
// reader is told of a bar, where the bars stand in a chart, and the allowance field's text.
#include "dialogs/allowance_text.h"
#include "dialogs/usage_bars.h"
#include "dialogs/usage_chart.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace {

// 2027-01-20 as a local day.
const std::int64_t kToday = DayOf({2027, 1, 20});

// A link counted since noon on 2026-12-30 (UTC), with bytes on three days.
usage::InterfaceUsage Link(int monthStartDay = 1)
{
    usage::InterfaceUsage link;
    link.name = "wlan0";
    // Day number times 86400 gives midnight, and 12 hours are added. The offset of 0 makes local
    // time the same as UTC.
    link.since = {DayOf({2026, 12, 30}) * 86400 + 12 * 3600, 0};
    link.monthStartDay = monthStartDay;
    // The three days are chosen so that different month starts split them differently: 30
    // December, 13 January and today.
    link.days = {{DayOf({2026, 12, 30}), 100, 10}, {DayOf({2027, 1, 13}), 2000, 200}, {kToday, 5000, 500}};
    return link;
}

TEST(UsageBars, DaysAreTheLast31EndingTodayEachWithItsOwnBytes)
{
    const std::vector<UsageBar> bars = DayBars(Link(), kToday);
    // Stops the test on a wrong count, before the fixed indexes below could run past the end.
    ASSERT_EQ(bars.size(), kDayBars);
    EXPECT_EQ(bars.front().span, (DayRange{kToday - 30, kToday - 30}));
    EXPECT_EQ(bars.back().span, (DayRange{kToday, kToday}));
    EXPECT_EQ(bars.back().label, "20");
    EXPECT_EQ(bars.back().totals, (ByteTotals{5000, 500}));
    // Today is bar 30, so a day n days back is bar 30 - n. The 13th is 7 days back and is bar 23.
    EXPECT_EQ(bars[30 - 7].totals, (ByteTotals{2000, 200}));
    // The 12th lies after counting began but has no record, and it gives zero bytes.
    EXPECT_EQ(bars[30 - 8].totals, (ByteTotals{}));
    // 2026-12-21 is bar 0; counting began on the 30th, the bar of the 29th was never counted.
    EXPECT_FALSE(bars[8].counted);
    // Counting started at noon on this day, and a day counted in part is still a counted one.
    EXPECT_TRUE(bars[9].counted);
    EXPECT_EQ(bars[9].totals, (ByteTotals{100, 10}));
}

struct MonthCase {
    const char* name;
    int startDay;
    DayRange last;      // the month holding today
    const char* label;  // its label
    ByteTotals totals;  // its bytes
    ByteTotals before;  // the bytes of the month before it
};

class UsageMonths : public ::testing::TestWithParam<MonthCase> {};

TEST_P(UsageMonths, AreTwelveByTheLinksMonthStartEndingWithTheOneHoldingToday)
{
    const MonthCase& c = GetParam();
    const std::vector<UsageBar> bars = MonthBars(Link(c.startDay), kToday);
    ASSERT_EQ(bars.size(), kMonthBars);
    EXPECT_EQ(bars.back().span, c.last);
    EXPECT_EQ(bars.back().label, c.label);
    EXPECT_EQ(bars.back().totals, c.totals);
    // The last of the twelve bars, index 11, holds today, so index 10 is the month before it.
    EXPECT_EQ(bars[10].totals, c.before);
    // Each month must begin the day after the one before it ends, so no day is lost or counted
    // twice.
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].span.first, bars[i - 1].span.last + 1) << "month " << i << " does not follow on";
    // The first bar lies eleven months back, long before counting began on 30 December.
    EXPECT_FALSE(bars.front().counted);
}

// From day 1, January holds 2000 + 5000 = 7000. From day 14 it holds today's 5000, and the month
// before has 100 + 2000 = 2100. From day 28 one month holds all 7100, and the one before is empty.
// The second label is Jan because 18 of its days are in January and 13 in February.
INSTANTIATE_TEST_SUITE_P(
    Starts, UsageMonths,
    ::testing::Values(MonthCase{"first", 1, {DayOf({2027, 1, 1}), DayOf({2027, 1, 31})}, "Jan", {7000, 700}, {100, 10}},
                      MonthCase{"fourteenth", 14, {DayOf({2027, 1, 14}), DayOf({2027, 2, 13})}, "Jan", {5000, 500},
                                {2100, 210}},
                      // A month from 28 Dec to 27 Jan holds more of January.
                      MonthCase{"twentyeighth", 28, {DayOf({2026, 12, 28}), DayOf({2027, 1, 27})}, "Jan",
                                {7100, 710}, {}}),
    [](const auto& test) { return test.param.name; });

TEST(UsageBars, FiguresSayTheSpanAndBothDirectionsOrThatNothingWasCountedYet)
{
    const std::vector<UsageBar> days = DayBars(Link(), kToday);
    // 5000 / 1024 is 4.88, while 500 is below 1024 and stays in bytes.
    EXPECT_EQ(BarFigures(days.back()), "20 Jan 2027: received 4.88 KiB, sent 500 B");
    EXPECT_EQ(BarFigures(days[8]), "29 Dec 2026: not counted yet");
    const std::vector<UsageBar> months = MonthBars(Link(14), kToday);
    // The month before today's under a start on the 14th has 2100 bytes received, and 2100 / 1024
    // is 2.05.
    EXPECT_EQ(BarFigures(months[10]), "14 Dec 2026 - 13 Jan 2027: received 2.05 KiB, sent 210 B");
}

UsageBar Bar(std::uint64_t received, std::uint64_t sent)
{
    // The span and label are fillers: the places are tested for their widths and heights, which
    // come from the byte counts.
    return {{0, 0}, "1", true, {received, sent}};
}

TEST(UsageChartPlaces, SlotsShareThePlotAndTheHighestFigureIsAsTallAsIt)
{
    // 300 wide for four bars gives slots of 75. It is 100 tall for a highest figure of 4000, so 40
    // bytes make one unit of height.
    const RECTL plot{40, 20, 340, 120};
    const std::vector<UsageBar> bars = {Bar(0, 0), Bar(1000, 250), Bar(4000, 2000), Bar(1, 0)};
    const std::vector<BarPlace> places = PlaceBars(plot, bars);
    ASSERT_EQ(places.size(), bars.size());
    EXPECT_EQ(places.front().slot.xLeft, plot.xLeft);
    EXPECT_EQ(places.back().slot.xRight, plot.xRight);
    for (std::size_t i = 1; i < places.size(); ++i) {
        // Neighbouring slots share an edge, so no column of the plot falls between two bars.
        EXPECT_EQ(places[i].slot.xLeft, places[i - 1].slot.xRight);
        EXPECT_EQ(places[i].slot.xRight - places[i].slot.xLeft, 75);
    }
    const auto height = [](const RECTL& r) { return r.yTop - r.yBottom; };
    EXPECT_EQ(height(places[0].received), 0);
    EXPECT_EQ(height(places[0].sent), 0);
    EXPECT_EQ(height(places[2].received), 100);
    EXPECT_EQ(height(places[2].sent), 50);
    EXPECT_EQ(height(places[1].received), 25);
    // Sent bytes use the same scale as received ones: 250 / 40 is 6.25, which is cut to 6.
    EXPECT_EQ(height(places[1].sent), 6);
    // One byte among thousands still shows.
    EXPECT_EQ(height(places[3].received), 1);
    // Received left of sent, within the slot and apart from the neighbours.
    EXPECT_GT(places[2].received.xLeft, places[2].slot.xLeft);
    // The pair touches in the middle, and the gaps to the neighbours are at the outer sides of the
    // slot.
    EXPECT_EQ(places[2].received.xRight, places[2].sent.xLeft);
    EXPECT_LT(places[2].sent.xRight, places[2].slot.xRight);
    EXPECT_EQ(places[2].received.yBottom, plot.yBottom);
}

TEST(UsageChartPlaces, APointFindsTheBarWhoseSlotHoldsIt)
{
    const std::vector<UsageBar> bars(31, Bar(1, 1));
    // 310 units for 31 bars make slots of 10, the first covering 10 to 19.
    const std::vector<BarPlace> places = PlaceBars({10, 0, 320, 50}, bars);
    EXPECT_EQ(BarAt(places, 10), 0u);
    EXPECT_EQ(BarAt(places, 19), 0u);
    // A slot includes its left edge and excludes its right one, so the shared edge at 20 belongs
    // to the second bar, and 320 to none.
    EXPECT_EQ(BarAt(places, 20), 1u);
    EXPECT_EQ(BarAt(places, 319), 30u);
    EXPECT_EQ(BarAt(places, 9), std::nullopt);
    EXPECT_EQ(BarAt(places, 320), std::nullopt);
}

struct AllowanceCase {
    const char* text;
    // Kept apart from bytes because an empty field is understood and means no allowance, whereas a
    // refused text has no bytes either.
    bool understood;
    std::optional<std::uint64_t> bytes;
};

class AllowanceField : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(AllowanceField, ReadsANumberAndAUnitOrNothing)
{
    const AllowanceEntry entry = ReadAllowance(GetParam().text);
    EXPECT_EQ(entry.understood, GetParam().understood);
    EXPECT_EQ(entry.bytes, GetParam().bytes);
}

constexpr std::uint64_t kGiB = 1ULL << 30;

// A number without a unit is taken as GiB, and case and spaces do not matter. Zero, negative
// numbers and parts of a byte are refused. The largest amount is 2^63 - 1, so 8 EiB, which is
// 2^63, is just too much. The last two cases differ by one byte, which a double could not tell
// apart.
INSTANTIATE_TEST_SUITE_P(
    Texts, AllowanceField,
    ::testing::Values(AllowanceCase{"", true, std::nullopt}, AllowanceCase{"   ", true, std::nullopt},
                      AllowanceCase{"20 GiB", true, 20 * kGiB}, AllowanceCase{"20gib", true, 20 * kGiB},
                      AllowanceCase{" 20 ", true, 20 * kGiB}, AllowanceCase{"1.5 TB", true, 1'500'000'000'000},
                      AllowanceCase{"500 MiB", true, 500ULL << 20}, AllowanceCase{"0.5 KiB", true, 512},
                      AllowanceCase{"123 B", true, 123}, AllowanceCase{"8 EiB", false, std::nullopt},
                      AllowanceCase{"twenty", false, std::nullopt}, AllowanceCase{"0", false, std::nullopt},
                      AllowanceCase{"1.5 B", false, std::nullopt}, AllowanceCase{"-1 GB", false, std::nullopt},
                      AllowanceCase{"1.2.3 GB", false, std::nullopt}, AllowanceCase{".", false, std::nullopt},
                      AllowanceCase{"9999999999 TiB", false, std::nullopt},
                      AllowanceCase{"9223372036854775807 B", true, 9'223'372'036'854'775'807ULL},
                      AllowanceCase{"9223372036854775808 B", false, std::nullopt}));

TEST(AllowanceField, WritesWhatItReadsBackInTheShortestExactUnit)
{
    EXPECT_EQ(AllowanceText(std::nullopt), "");
    EXPECT_EQ(AllowanceText(20 * kGiB), "20 GiB");
    // Decimal and binary units are both tried: this amount is short in TB, while the next one is
    // short in GiB.
    EXPECT_EQ(AllowanceText(1'500'000'000'000), "1.5 TB");
    EXPECT_EQ(AllowanceText(kGiB + kGiB / 2), "1.5 GiB");
    // With no short exact form the text falls back to plain bytes and does not round.
    EXPECT_EQ(AllowanceText(123'456'789), "123456789 B");
    // Reading the written text must give the same number, or saving an unchanged field would alter
    // the allowance.
    for (const std::uint64_t bytes : std::array<std::uint64_t, 5>{20 * kGiB, 1500000000000, 123456789, 512, 1000})
        EXPECT_EQ(ReadAllowance(AllowanceText(bytes)).bytes, bytes);
}

} // namespace
