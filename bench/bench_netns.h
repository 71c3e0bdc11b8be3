// The benchmark's own network namespace with 42 links (21 veth pairs), and running the
// benchmark again inside it through "ip netns exec", which also gives it the namespace's sysfs.
#pragma once

// When the process is not yet inside the benchmark namespace and may create one (root),
// creates it, runs argv inside it, deletes it, and returns the exit status; -1 when the
// caller should run here instead (already inside, or not root).
int RunInsideBenchNamespace(char** argv);
