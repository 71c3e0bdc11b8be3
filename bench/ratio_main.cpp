#include "ratio_main.h"

#include "bench_netns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

int RunRatioBench(int argc, char** argv, const RatioBench& bench)
{
    const int status = RunInsideBenchNamespace(argv);
    if (status >= 0)
        return status;
    const std::string option = bench.repeatOption;
    if (argc == 2 && std::string(argv[1]).rfind(option, 0) == 0)
        return bench.repeat(std::strtol(argv[1] + option.size(), nullptr, 10));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(bench.ours, "BM_ClassicProcGetifaddrsIoctlSysfs", bench.what);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
