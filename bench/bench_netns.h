// The benchmark's own network namespaces: loopback and a number of veth pairs, and running the
// benchmark again inside one through "ip netns exec", which also gives it the namespace's sysfs.
#pragma once

#include <vector>

// The sizes measured in one run, in links: loopback, veth pairs, and one ifb link when the
// count is even (this kernel has no dummy driver). 43 links are 21 pairs: 42 get a position
// and one is left out, as designed.
inline constexpr int kBenchLinks[] = {10, 43, 201, 1000};
// The size a mode of a benchmark runs at.
inline constexpr int kBenchModeLinks = 43;

// The sizes to measure: those BENCH_LINKS lists (numbers apart by commas) when it is set,
// else fallback.
std::vector<int> BenchLinksToMeasure(std::vector<int> fallback);

// When the process is not yet inside a benchmark namespace and may create one (root), creates
// one of that many links (one end of each veth pair addressed, every link up), runs argv inside
// it, deletes it, and returns the exit status; -1 when the caller should run here instead
// (already inside, or not root).
int RunInsideBenchNamespace(char** argv, int links);

// Inside a benchmark namespace: its number of links; 0 elsewhere.
int BenchNamespaceLinks();
