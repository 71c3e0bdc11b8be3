// The rate arithmetic of one slot: first sightings, recomputations, wraps and restarts.
#include "monitor/rate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct RateCase {
    const char* name;
    RateFigures before;
    ULONG inOctets;
    ULONG outOctets;
    ULONG epoch;
    LONG interval;
    RateUpdate update;
    RateFigures after;

    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

constexpr RateFigures Seen(ULONG in, ULONG out, double rate = 0, double maxRate = 0, ULONG epoch = 1)
{
    return {.seen = true,
            .prevInOctets = in, .prevOutOctets = out, .counterEpoch = epoch, .rate = rate, .maxRate = maxRate};
}

const RateCase kCases[] = {
    {"FirstSightingStartsAtZero", {}, 100, 50, 1, 1, RateUpdate::FirstSighting, Seen(100, 50)},
    {"ZeroCountersAreSeenOnce", {}, 0, 0, 1, 1, RateUpdate::FirstSighting, Seen(0, 0)},
    {"SeenZeroCountersAreLeftAlone", Seen(0, 0), 0, 0, 1, 1, RateUpdate::Unchanged, Seen(0, 0)},
    {"MovedCountersGiveBytesPerSecond", Seen(1000, 500), 1600, 700, 1, 2, RateUpdate::Recomputed,
     Seen(1600, 700, 400, 400)},
    {"LowerRateKeepsTheMaximum", Seen(1000, 500, 900, 900), 1300, 600, 1, 1, RateUpdate::Recomputed,
     Seen(1300, 600, 400, 900)},
    {"HigherRateRaisesTheMaximum", Seen(1000, 500, 100, 300), 2000, 500, 1, 1, RateUpdate::Recomputed,
     Seen(2000, 500, 1000, 1000)},
    {"StoppedTrafficFallsBackToZeroOnce", Seen(1000, 500, 300, 800), 1000, 500, 1, 1, RateUpdate::Recomputed,
     Seen(1000, 500, 0, 800)},
    {"IdleSlotIsLeftAlone", Seen(1000, 500, 0, 800), 1000, 500, 1, 1, RateUpdate::Unchanged,
     Seen(1000, 500, 0, 800)},
    {"WrappedCounterCountsTheBytesAcrossTheWrap", Seen(0xFFFFFF00, 10), 0x100, 10, 1, 1, RateUpdate::Recomputed,
     Seen(0x100, 10, 512, 512)},
    {"WrappedSumCountsTheBytesAcrossTheWrap", Seen(0x80000000, 0x7FFFFF00), 0x80000100, 0x80000000, 1, 1,
     RateUpdate::Recomputed, Seen(0x80000100, 0x80000000, 512, 512)},
    {"RestartedCountersAreAFirstSighting", Seen(5000, 5000, 100, 900, 1), 10, 20, 2, 1, RateUpdate::FirstSighting,
     Seen(10, 20, 0, 0, 2)},
    {"RestartedCountersAboveTheOldOnesAreAFirstSighting", Seen(5000, 5000, 100, 900, 1), 9000, 9000, 2, 1,
     RateUpdate::FirstSighting, Seen(9000, 9000, 0, 0, 2)},
};

class RateUpdates : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateUpdates, SetFiguresAsExpected)
{
    const RateCase& c = GetParam();
    RateFigures figures = c.before;
    EXPECT_EQ(UpdateRate(figures, c.inOctets, c.outOctets, c.epoch, c.interval), c.update);
    EXPECT_EQ(figures.seen, c.after.seen);
    EXPECT_EQ(figures.prevInOctets, c.after.prevInOctets);
    EXPECT_EQ(figures.prevOutOctets, c.after.prevOutOctets);
    EXPECT_EQ(figures.counterEpoch, c.after.counterEpoch);
    EXPECT_EQ(figures.rate, c.after.rate);
    EXPECT_EQ(figures.maxRate, c.after.maxRate);
}

INSTANTIATE_TEST_SUITE_P(Slot, RateUpdates, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RateFigures, ForgettingMakesTheNextSightingAFirstOne)
{
    RateFigures figures = Seen(1000, 500, 300, 800);
    ForgetRate(figures);
    EXPECT_EQ(UpdateRate(figures, 5000, 600, 1, 1), RateUpdate::FirstSighting);
    EXPECT_EQ(figures.rate, 0);
    EXPECT_EQ(figures.maxRate, 0);
}

} // namespace
