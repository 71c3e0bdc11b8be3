// The clock that times the statistics samples: the time since the system started, time spent
// suspended included, so the difference of two readings is the time that really passed between
// them whatever the process or the machine did meanwhile (stopped, starved, asleep). It never
// goes back.
#pragma once

#include <chrono>

namespace platform {

std::chrono::nanoseconds BootTime();

} // namespace platform
