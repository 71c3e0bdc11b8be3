// A console reporter that also prints how many times slower the classic way is than ours.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints "classic / <what> time ratio: R" once both benchmarks have run.
    RatioReporter(std::string ours, std::string classic, std::string what);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::string ours_;
    std::string classic_;
    std::string what_;
    std::map<std::string, double> seconds_; // per iteration, by benchmark name
};
