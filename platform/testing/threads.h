// What tests learn of the threads started through DosCreateThread.
#pragma once

#include <cstddef>

namespace platform {

// The threads started and not yet waited for, ended or not.
std::size_t UnwaitedThreadCount();

} // namespace platform
