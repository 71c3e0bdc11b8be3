// The classic way of gathering the interface figures, registered for every benchmark that
// compares itself with it.
#include "per_call_counts.h"
#include "classic_ifstats.h"

namespace {

void BM_ClassicProcGetifaddrsIoctlSysfs(benchmark::State& state)
{
    CountPerCall(state, [] { benchmark::DoNotOptimize(ClassicQuery()); });
}
BENCHMARK(BM_ClassicProcGetifaddrsIoctlSysfs);

} // namespace
