/*
 * Runs the benchmarks once per network size by starting the program again inside a namespace of
 * that size. The outer process only passes on exit statuses; the inner one, or one that is not
 * root, gets -1 from RunInsideBenchNamespace and falls through to do the measuring itself.
 */
#include "ratio_main.h"

#include "bench_netns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

int RunRatioBench(int argc, char** argv, const RatioBench& bench)
{
    const RatioBench::Mode* mode = nullptr;
    for (const RatioBench::Mode& m : bench.modes)
        if (argc == 2 && std::string(argv[1]).starts_with(m.option))
            mode = &m;
    int status = -1;
    const std::vector<int> sizes =
        BenchLinksToMeasure(mode != nullptr ? std::vector<int>{kBenchModeLinks} : std::vector<int>(std::begin(kBenchLinks), std::end(kBenchLinks)));
    for (const int links : sizes) {
        // Any status but 0 ends the loop, be it -1 or a failed size; a mode stops after the first
        // size.
        status = RunInsideBenchNamespace(argv, links);
        if (status != 0 || mode != nullptr)
            break;
    }
    if (status >= 0)
        return status;
    if (mode != nullptr)
        return mode->run(std::strtol(argv[1] + std::string(mode->option).size(), nullptr, 10));
    benchmark::Initialize(&argc, argv);
    std::printf("links in the namespace: %d\n", BenchNamespaceLinks());
    RatioReporter reporter("BM_ClassicProcGetifaddrsIoctlSysfs", bench.ours, BenchNamespaceLinks());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
