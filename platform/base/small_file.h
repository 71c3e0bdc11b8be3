// Reading a small file (a sysfs attribute) in one go, with no allocation.
#pragma once

#include "platform/base/internal.h"

#include <cstddef>
#include <span>

namespace platform {

struct ReadResult {
    std::size_t size;  // bytes read
    int error;         // errno of the failed call, 0 on success
};

// Reads at most buffer.size() bytes from the start of the file at path (NUL-terminated).
ReadResult ReadSmallFile(const char* path, std::span<char> buffer);

} // namespace platform
