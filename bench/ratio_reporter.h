// A console reporter that also prints how many times slower the classic way is than each of
// ours, and what each costs per link.
#pragma once

#include "ratio_main.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints "classic / <what> time ratio: R" for each of ours once the benchmarks have run,
    // and with links > 0 the time per link of each.
    RatioReporter(std::string classic, std::vector<RatioBench::Ours> ours, int links);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string classic_;
    std::vector<RatioBench::Ours> ours_;
    int links_;
    std::map<std::string, double> seconds_; // per iteration, by benchmark name
};
