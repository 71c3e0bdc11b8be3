#include "state/profile_bytes.h"

#include <algorithm>
#include <new>

std::string ReadProfileBytes(HINI profile, PCSZ application, PCSZ key)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, application, key, &size) || size == 0)
        return {};
    std::string bytes;
    // The size comes from a file another program may have written; one too large to hold
    // reads as no value rather than ending the program.
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!PrfQueryProfileData(profile, application, key, bytes.data(), &size))
        return {};
    bytes.resize(std::min<std::size_t>(size, bytes.size()));
    return bytes;
}
