// Feeds arbitrary files to the profile parser. Whatever it reads must write back to a file that
// reads as exactly the same contents, undamaged.
#include "platform/profile/profile_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = platform::ParseProfile(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto reparsed = platform::ParseProfile(platform::SerializeProfile(parsed.data));
    if (reparsed.damaged || !(reparsed.data == parsed.data))
        std::abort();
    return 0;
}
