/*
 * Stores each benchmark's time in seconds as runs are reported, then prints the ratios from the
 * stored times at the end; the ordinary console output stays with the base class.
 */
#include "ratio_reporter.h"

#include <cstdio>
#include <utility>

RatioReporter::RatioReporter(std::string classic, std::vector<RatioBench::Ours> ours, int links)
    : classic_(std::move(classic)), ours_(std::move(ours)), links_(links)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    // A mean arrives after its repetitions and replaces their time. Dividing by the unit's
    // multiplier gives seconds: 250 ns / 1e9 = 2.5e-7.
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
            seconds_[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    const auto classic = seconds_.find(classic_);
    for (const RatioBench::Ours& ours : ours_) {
        const auto found = seconds_.find(ours.benchmark);
        // Skips a benchmark that did not run, and a zero divisor.
        if (found == seconds_.end() || found->second <= 0)
            continue;
        if (classic != seconds_.end())
            std::printf("classic / %s time ratio: %.1f\n", ours.what, classic->second / found->second);
        if (links_ > 0)
            std::printf("%s per link: %.0f ns\n", ours.what, found->second * 1e9 / links_);
    }
}
