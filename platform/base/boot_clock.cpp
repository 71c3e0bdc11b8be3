#include "platform/boot_clock.h"

#include <time.h>

namespace platform {

std::chrono::nanoseconds BootTime()
{
    // CLOCK_MONOTONIC stands still while the machine is suspended, so a rate taken across a
    // suspend would count the whole night's bytes over one interval. CLOCK_BOOTTIME cannot fail
    // on the kernels the statistics socket needs (4.7 and later).
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace platform
