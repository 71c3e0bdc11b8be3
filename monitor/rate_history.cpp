#include "monitor/rate_history.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>

namespace {

struct RateHistory {
    std::array<RateSample, kHistoryLength> samples{};
    HistoryMark mark;
    std::uint64_t idleRun = 0; // the newest samples that moved nothing, counted back
};

// In static storage: a page of a ring costs memory only once a cycle has written into it.
std::array<RateHistory, kMaxInterfaces> histories;

// Written by the main thread before it takes the views it draws, read by the cycle under the
// text lock those views are taken under: a cycle that appends after a view was taken at a new
// width sees that width.
std::atomic<std::size_t> stripColumns{kHistoryLength};

// The first number the ring of a history that took taken samples still holds.
std::uint64_t OldestHeld(std::uint64_t taken)
{
    return taken > kHistoryLength ? taken - kHistoryLength : 0;
}

void ExpectHeld([[maybe_unused]] const TableTextsLock& lock)
{
    assert(lock.owns_lock());
}

const RateSample& Numbered(const RateHistory& history, std::uint64_t number)
{
    return history.samples[number % kHistoryLength];
}

} // namespace

void RestartHistory(const TableTextsLock& lock, std::size_t slot)
{
    ExpectHeld(lock);
    HistoryMark& mark = histories.at(slot).mark;
    mark = {0, mark.generation + 1};
    histories.at(slot).idleRun = 0;
}

void AppendSample(const TableTextsLock& lock, std::size_t slot, const RateSample& sample)
{
    ExpectHeld(lock);
    assert(sample.seconds > 0);
    RateHistory& history = histories.at(slot);
    history.samples[history.mark.taken % kHistoryLength] = sample;
    ++history.mark.taken;
    history.idleRun = sample.in == 0 && sample.out == 0 ? history.idleRun + 1 : 0;
}

bool LeavesStripAsItWas(const TableTextsLock& lock, std::size_t slot, std::size_t columns)
{
    ExpectHeld(lock);
    // The newest sample's column and the columns the strip showed before it.
    return histories.at(slot).idleRun > columns;
}

void SetStripColumns(std::size_t columns)
{
    stripColumns.store(columns, std::memory_order_relaxed);
}

std::size_t StripColumns()
{
    return stripColumns.load(std::memory_order_relaxed);
}

HistoryMark HistoryMarkOf(const TableTextsLock& lock, std::size_t slot)
{
    ExpectHeld(lock);
    return histories.at(slot).mark;
}

void CopySamples(const TableTextsLock& lock, std::size_t slot, std::uint64_t first, std::span<RateSample> out)
{
    ExpectHeld(lock);
    const RateHistory& history = histories.at(slot);
    const std::uint64_t oldest = OldestHeld(history.mark.taken);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint64_t number = first + i;
        out[i] = number >= oldest && number < history.mark.taken ? Numbered(history, number) : RateSample{};
    }
}

HistorySummary SummariseSamples(const TableTextsLock& lock, std::size_t slot, std::uint64_t first,
                                std::uint64_t last)
{
    ExpectHeld(lock);
    const RateHistory& history = histories.at(slot);
    HistorySummary summary;
    for (std::uint64_t number = std::max(first, OldestHeld(history.mark.taken));
         number < std::min(last, history.mark.taken); ++number) {
        const RateSample& sample = Numbered(history, number);
        summary.peakIn = std::max<double>(summary.peakIn, sample.in);
        summary.peakOut = std::max<double>(summary.peakOut, sample.out);
        summary.bytesIn += double{sample.in} * sample.seconds;
        summary.bytesOut += double{sample.out} * sample.seconds;
        summary.seconds += sample.seconds;
        ++summary.samples;
    }
    return summary;
}
