// The recent rates of each slot for the rows' graphs: one sample per cycle that showed the
// slot, in a fixed ring per slot, so a cycle appends without allocating and the oldest sample
// gives way once the ring is full.
//
// Writers and readers: the MonitorThread restarts and appends, the main thread reads; both
// with the table's text lock held, so a reader sees whole samples of whole cycles. The main
// thread also tells the width of the strips it shows, so that the cycle can tell when a new
// sample leaves a strip as it was.
#pragma once

#include "monitor/interface_table.h"
#include "monitor/rate.h"

#include <cstddef>
#include <cstdint>
#include <span>

// More columns than the widest window shows: a row as wide as a 4K monitor.
inline constexpr std::size_t kHistoryLength = 4096;

// Where a slot's history stands: how many samples it took since it began (the newest is
// number taken - 1), and which beginning that is. A history that starts again takes a new
// generation, so a reader holding numbers of the old one can tell they name other samples.
struct HistoryMark {
    std::uint64_t taken = 0;
    std::uint32_t generation = 0;

    bool operator==(const HistoryMark&) const = default;
};

// What a run of samples amounts to: the highest rate each way, and the bytes moved each way
// over the seconds the samples measured.
struct HistorySummary {
    double peakIn = 0;
    double peakOut = 0;
    double bytesIn = 0;
    double bytesOut = 0;
    double seconds = 0;
    std::size_t samples = 0;

    bool operator==(const HistorySummary&) const = default;
};

// Empties the slot's history: the link it stands for is new or came back.
void RestartHistory(const TableTextsLock& lock, std::size_t slot);
// sample.seconds must be above 0: a cycle that measured nothing has no column.
void AppendSample(const TableTextsLock& lock, std::size_t slot, const RateSample& sample);
HistoryMark HistoryMarkOf(const TableTextsLock& lock, std::size_t slot);
// Whether the slot's newest sample leaves a strip of that many columns, moved on by it, as
// it was: the sample and every one the strip showed before it moved nothing. Columns that
// have no sample yet are blank, unlike an idle one's flat line, so a history younger than
// the strip never leaves it so.
bool LeavesStripAsItWas(const TableTextsLock& lock, std::size_t slot, std::size_t columns);
// The strips' width the main thread shows, and shows from the next view it takes on; until
// it tells one, no strip is taken to be narrower than the ring.
void SetStripColumns(std::size_t columns);
std::size_t StripColumns();
// Samples numbered first, first + 1, ... into out; a number the ring does not hold (gone by,
// or not taken yet) comes as a sample of 0 seconds.
void CopySamples(const TableTextsLock& lock, std::size_t slot, std::uint64_t first, std::span<RateSample> out);
// The samples numbered from first up to, not including, last that the ring holds.
HistorySummary SummariseSamples(const TableTextsLock& lock, std::size_t slot, std::uint64_t first,
                                std::uint64_t last);
