// The benchmark's own network namespaces: loopback and a number of veth pairs, and running the
// benchmark again inside one through "ip netns exec", which also gives it the namespace's sysfs.
#pragma once

// The sizes measured in one run: 21 pairs give 43 links (42 get a position and one is left
// out, as designed), 100 pairs give 201.
inline constexpr int kBenchVethPairs[] = {21, 100};

// When the process is not yet inside a benchmark namespace and may create one (root), creates
// one with vethPairs veth pairs (one end of each addressed and both up), runs argv inside it,
// deletes it, and returns the exit status; -1 when the caller should run here instead
// (already inside, or not root).
int RunInsideBenchNamespace(char** argv, int vethPairs);

// Inside a benchmark namespace: its number of links; 0 elsewhere.
int BenchNamespaceLinks();
