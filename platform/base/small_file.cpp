#include "platform/base/small_file.h"

#include "platform/base/system.h"

#include <fcntl.h>

namespace platform {

sys::Result<std::size_t> ReadSmallFile(const char* path, std::span<char> buffer)
{
    const auto file = sys::Open(path, O_RDONLY);
    if (!file.Ok())
        return sys::Result<std::size_t>::Failure(file.Error());
    // The descriptor is only read from, so a failing close loses nothing worth reporting.
    return sys::Read(file.Value(), buffer);
}

} // namespace platform
