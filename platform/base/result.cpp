/*
 * Names the errno of a failed call on standard error, then aborts the process.
 */
#include "platform/base/result.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::sys {

void AbortOnMissingValue(int error)
{
    std::fprintf(stderr, "tarnwick: the value of a failed call was asked for (%s)\n", std::strerror(error));
    std::abort();
}

} // namespace platform::sys
