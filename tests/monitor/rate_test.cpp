// The rate arithmetic of one slot: first sightings, recomputations over the time between
// samples, 64-bit counters and restarts.
#include "monitor/rate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// One table row: UpdateRate runs on a copy of before with sample, must return update, and must
// leave the copy equal to after in the seven values the test compares.
struct RateCase {
    const char* name;
    RateFigures before;
    CounterSample sample;
    RateUpdate update;
    RateFigures after;

    // GoogleTest finds this through argument-dependent lookup and prints the case's name on a
    // failure, instead of the raw bytes of the struct.
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

// The epoch defaults to 1, so two samples belong to the same run of the counters unless a row says
// otherwise; the two rows with restarted counters pass 2.
constexpr CounterSample Sample(std::uint64_t in, std::uint64_t out, nanoseconds time, ULONG epoch = 1)
{
    return {.inOctets = in, .outOctets = out, .counterEpoch = epoch, .time = time};
}

// Builds the figures of a slot already seen. With rate and maxRate left at 0 it is exactly the
// state a first sighting must leave behind.
constexpr RateFigures Seen(std::uint64_t in, std::uint64_t out, nanoseconds time, double rate = 0,
                           double maxRate = 0, ULONG epoch = 1)
{
    return {.seen = true, .previous = Sample(in, out, time, epoch), .rate = rate, .maxRate = maxRate};
}

// The rate is the bytes in both directions over the seconds passed: 600 in and 200 out over 2 s
// give 400, and 1000 bytes in half a second give 2000. In the rows crossing 2^32 the difference is
// 0x200, so 512; past 2^40 it is 131072 in plus 65536 out over 2 s, so 98304.
const RateCase kCases[] = {
    {"FirstSightingStartsAtZero", {}, Sample(100, 50, 10s), RateUpdate::FirstSighting, Seen(100, 50, 10s)},
    {"ZeroCountersAreSeenOnce", {}, Sample(0, 0, 10s), RateUpdate::FirstSighting, Seen(0, 0, 10s)},
    {"SeenZeroCountersAreLeftAlone", Seen(0, 0, 10s), Sample(0, 0, 11s), RateUpdate::Unchanged, Seen(0, 0, 11s)},
    {"MovedCountersGiveBytesPerSecond", Seen(1000, 500, 10s), Sample(1600, 700, 12s), RateUpdate::Recomputed,
     Seen(1600, 700, 12s, 400, 400)},
    {"PartsOfASecondCount", Seen(1000, 500, 10s), Sample(2000, 500, 10500ms), RateUpdate::Recomputed,
     Seen(2000, 500, 10500ms, 2000, 2000)},
    {"LowerRateKeepsTheMaximum", Seen(1000, 500, 10s, 900, 900), Sample(1300, 600, 11s), RateUpdate::Recomputed,
     Seen(1300, 600, 11s, 400, 900)},
    {"HigherRateRaisesTheMaximum", Seen(1000, 500, 10s, 100, 300), Sample(2000, 500, 11s), RateUpdate::Recomputed,
     Seen(2000, 500, 11s, 1000, 1000)},
    {"StoppedTrafficFallsBackToZeroOnce", Seen(1000, 500, 10s, 300, 800), Sample(1000, 500, 11s),
     RateUpdate::Recomputed, Seen(1000, 500, 11s, 0, 800)},
    // The next rate is measured from this sample, not from when the link last moved.
    {"IdleSlotIsLeftAloneAndTimedOn", Seen(1000, 500, 10s, 0, 800), Sample(1000, 500, 11s), RateUpdate::Unchanged,
     Seen(1000, 500, 11s, 0, 800)},
    {"NoTimePassedKeepsThePreviousSample", Seen(1000, 500, 10s, 300, 800), Sample(2000, 500, 10s),
     RateUpdate::Unchanged, Seen(1000, 500, 10s, 300, 800)},
    {"CounterPast2To32CountsTheBytesAcrossIt", Seen(0xFFFF'FF00, 10, 10s), Sample(0x1'0000'0100, 10, 11s),
     RateUpdate::Recomputed, Seen(0x1'0000'0100, 10, 11s, 512, 512)},
    {"SumPast2To32CountsTheBytesAcrossIt", Seen(0x8000'0000, 0x7FFF'FF00, 10s),
     Sample(0x8000'0100, 0x8000'0000, 11s), RateUpdate::Recomputed,
     Seen(0x8000'0100, 0x8000'0000, 11s, 512, 512)},
    {"CountersPast2To40CountTheBytesAcrossThem", Seen(0xFF'FFFF'0000, 0xFF'FFFF'8000, 10s),
     Sample(0x100'0001'0000, 0x100'0000'8000, 12s), RateUpdate::Recomputed,
     Seen(0x100'0001'0000, 0x100'0000'8000, 12s, 98304, 98304)},
    {"RestartedCountersAreAFirstSighting", Seen(5000, 5000, 10s, 100, 900, 1), Sample(10, 20, 11s, 2),
     RateUpdate::FirstSighting, Seen(10, 20, 11s, 0, 0, 2)},
    {"RestartedCountersAboveTheOldOnesAreAFirstSighting", Seen(5000, 5000, 10s, 100, 900, 1),
     Sample(9000, 9000, 11s, 2), RateUpdate::FirstSighting, Seen(9000, 9000, 11s, 0, 0, 2)},
    {"CountersThatWentBackAreAFirstSighting", Seen(5000, 5000, 10s, 100, 900), Sample(9000, 10, 11s),
     RateUpdate::FirstSighting, Seen(9000, 10, 11s)},
};

// The fixture holds no state; it only ties the table's row type to the parameterized test.
class RateUpdates : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateUpdates, SetFiguresAsExpected)
{
    const RateCase& c = GetParam();
    // UpdateRate changes its argument in place, so it gets a copy and the table row stays as
    // written.
    RateFigures figures = c.before;
    EXPECT_EQ(UpdateRate(figures, c.sample), c.update);
    EXPECT_EQ(figures.seen, c.after.seen);
    // The stored sample is checked as well as the rate, because the next rate is measured from it.
    // When no time has passed it must stay the old one, or the bytes moved since would drop out of
    // the next rate.
    EXPECT_EQ(figures.previous.inOctets, c.after.previous.inOctets);
    EXPECT_EQ(figures.previous.outOctets, c.after.previous.outOctets);
    EXPECT_EQ(figures.previous.counterEpoch, c.after.previous.counterEpoch);
    EXPECT_EQ(figures.previous.time, c.after.previous.time);
    // Exact comparison of doubles works here because the expected rates are whole numbers.
    EXPECT_EQ(figures.rate, c.after.rate);
    EXPECT_EQ(figures.maxRate, c.after.maxRate);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Slot, RateUpdates, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RateFigures, ForgettingMakesTheNextSightingAFirstOne)
{
    // The later sample has higher counters, a later time and the same epoch, so without ForgetRate
    // it would count as a recomputation and keep a maximum.
    RateFigures figures = Seen(1000, 500, 10s, 300, 800);
    ForgetRate(figures);
    EXPECT_EQ(UpdateRate(figures, Sample(5000, 600, 11s)), RateUpdate::FirstSighting);
    EXPECT_EQ(figures.rate, 0);
    EXPECT_EQ(figures.maxRate, 0);
}

} // namespace
