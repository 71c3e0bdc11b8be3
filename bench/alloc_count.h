// Counts every heap allocation the benchmark process makes, C library and operator new alike.
#pragma once

#include <cstdint>

std::uint64_t AllocationCount();
