#include "ratio_reporter.h"

#include <cstdio>
#include <utility>

RatioReporter::RatioReporter(std::string ours, std::string classic, std::string what)
    : ours_(std::move(ours)), classic_(std::move(classic)), what_(std::move(what))
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
            seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    const auto ours = seconds_.find(ours_);
    const auto classic = seconds_.find(classic_);
    if (ours != seconds_.end() && classic != seconds_.end() && ours->second > 0)
        std::printf("classic / %s time ratio: %.1f\n", what_.c_str(), classic->second / ours->second);
}
