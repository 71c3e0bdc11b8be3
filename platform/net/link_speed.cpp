/*
 * Builds the attribute's path in a fixed buffer, reads and parses the number, and scales it to
 * bits per second; a failure on the way gives 0.
 */
#include "platform/net/link_speed.h"

#include "platform/base/small_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace platform {

std::uint32_t ReadLinkSpeed(std::string_view classNet, std::string_view name)
{
    constexpr std::string_view kAttribute = "/speed";
    // Zeroed, and the length check below leaves at least one byte over, so the path ends in a
    // terminator.
    std::array<char, 256> path{};
    // Names holding a slash or naming a directory entry of sysfs itself are not links.
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos ||
        classNet.size() + 1 + name.size() + kAttribute.size() >= path.size())
        return 0;
    auto end = std::ranges::copy(classNet, path.begin()).out;
    *end++ = '/';
    end = std::ranges::copy(name, end).out;
    std::ranges::copy(kAttribute, end);

    std::array<char, 32> text{};
    const auto read = ReadSmallFile(path.data(), text);
    if (!read.Ok())
        return 0;
    std::int64_t megabits = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + read.Value(), megabits);
    if (parsed.ec != std::errc{} || megabits <= 0)
        return 0;
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    // Compared before multiplying, so a huge value cannot overflow: 4294 gives 4294000000, while
    // 4295 is clamped.
    if (megabits > kMax / 1'000'000)
        return kMax;
    return static_cast<std::uint32_t>(megabits * 1'000'000);
}

} // namespace platform
