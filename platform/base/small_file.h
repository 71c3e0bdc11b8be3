// Reading a small file (a sysfs attribute) in one go, with no allocation.
#pragma once

#include "platform/base/internal.h"

#include "platform/base/result.h"

#include <cstddef>
#include <span>

namespace platform {

// Reads at most buffer.size() bytes from the start of the file at path (NUL-terminated); the
// result is the number of bytes read.
sys::Result<std::size_t> ReadSmallFile(const char* path, std::span<char> buffer);

} // namespace platform
