// The usual way to gather what the statistics requests give, for comparison: /proc/net/dev for
// the counters, getifaddrs for the addresses, an ioctl per interface for the MTU and a sysfs
// read per interface for the link type.
#pragma once

#include <cstdint>

// Gathers everything once; returns a sum of the values read, so nothing can be left out.
std::uint64_t ClassicQuery();
