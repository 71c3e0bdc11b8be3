// Counts the system calls the calling thread makes, through the kernel's tracepoint at every
// system-call entry (perf events; needs root or a permissive perf_event_paranoid).
#pragma once

#include <cstdint>
#include <optional>

// The calling thread's system calls so far; nothing when the kernel will not count them.
std::optional<std::uint64_t> ThreadSyscallCount();

// The tracepoint's number, read from tracefs, for a process that will not see tracefs itself
// (inside "ip netns exec", which mounts a sysfs of its own); passed on through the environment.
void ExportSyscallEvent();
