// The ring of samples behind each row's graph: wrap-around, a history started again, and what
// a run of samples sums to.
#include "monitor/rate_history.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr std::size_t kSlot = 5;

// The received rates of the samples numbered first and on, -1 for a number the ring lacks.
std::vector<float> ReceivedFrom(std::uint64_t first, std::size_t count)
{
    std::vector<RateSample> samples(count);
    CopySamples(LockTableTexts(), kSlot, first, samples);
    std::vector<float> received;
    for (const RateSample& s : samples)
        received.push_back(s.seconds > 0 ? s.in : -1);
    return received;
}

TEST(RateHistory, KeepsTheNewestSamplesOnceFull)
{
    {
        const TableTextsLock lock = LockTableTexts();
        RestartHistory(lock, kSlot);
        for (std::size_t n = 0; n < kHistoryLength + 3; ++n)
            AppendSample(lock, kSlot, {static_cast<float>(n), 1, 1});
    }
    EXPECT_EQ(HistoryMarkOf(LockTableTexts(), kSlot).taken, kHistoryLength + 3);
    // The three oldest gave way to the three newest.
    EXPECT_EQ(ReceivedFrom(0, 5), (std::vector<float>{-1, -1, -1, 3, 4}));
    EXPECT_EQ(ReceivedFrom(kHistoryLength + 1, 3), (std::vector<float>{kHistoryLength + 1, kHistoryLength + 2, -1}));
}

TEST(RateHistory, StartsAgainEmptyUnderANewGeneration)
{
    HistoryMark before;
    {
        const TableTextsLock lock = LockTableTexts();
        RestartHistory(lock, kSlot);
        AppendSample(lock, kSlot, {7, 7, 1});
        before = HistoryMarkOf(lock, kSlot);
        RestartHistory(lock, kSlot);
    }
    const HistoryMark after = HistoryMarkOf(LockTableTexts(), kSlot);
    EXPECT_EQ(after.taken, 0u);
    EXPECT_NE(after.generation, before.generation);
    EXPECT_EQ(ReceivedFrom(0, 1), std::vector<float>{-1});
}

// The average over a span is its bytes over its seconds, however long each sample measured;
// numbers outside what the ring holds count for nothing.
TEST(RateHistory, SummaryWeighsEachSampleByItsSeconds)
{
    {
        const TableTextsLock lock = LockTableTexts();
        RestartHistory(lock, kSlot);
        AppendSample(lock, kSlot, {100, 10, 1});
        AppendSample(lock, kSlot, {400, 0, 2});
        AppendSample(lock, kSlot, {0, 50, 1});
    }
    const HistorySummary all = SummariseSamples(LockTableTexts(), kSlot, 0, 10);
    EXPECT_EQ(all.samples, 3u);
    EXPECT_DOUBLE_EQ(all.seconds, 4);
    EXPECT_DOUBLE_EQ(all.bytesIn, 900);
    EXPECT_DOUBLE_EQ(all.bytesOut, 60);
    EXPECT_DOUBLE_EQ(all.peakIn, 400);
    EXPECT_DOUBLE_EQ(all.peakOut, 50);
    const HistorySummary newest = SummariseSamples(LockTableTexts(), kSlot, 1, 3);
    EXPECT_EQ(newest.samples, 2u);
    EXPECT_DOUBLE_EQ(newest.bytesIn, 800);
    EXPECT_DOUBLE_EQ(newest.peakOut, 50);
    EXPECT_EQ(SummariseSamples(LockTableTexts(), kSlot, 3, 3), HistorySummary{});
}

} // namespace
