#include "platform/net/link_sysfs.h"

#include "platform/base/small_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <span>

namespace platform {

namespace {

// Reads the attribute of the named link into text; the number of bytes read, or nothing when
// the name is no link's or the attribute cannot be read.
std::optional<std::size_t> ReadLinkAttribute(std::string_view classNet, std::string_view name,
                                             std::string_view attribute, std::span<char> text)
{
    std::array<char, 256> path{};
    // Names holding a slash or naming a directory entry of sysfs itself are not links.
    if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos ||
        classNet.size() + 1 + name.size() + 1 + attribute.size() >= path.size())
        return std::nullopt;
    auto end = std::ranges::copy(classNet, path.begin()).out;
    *end++ = '/';
    end = std::ranges::copy(name, end).out;
    *end++ = '/';
    std::ranges::copy(attribute, end);

    const auto read = ReadSmallFile(path.data(), text);
    if (!read.Ok())
        return std::nullopt;
    return read.Value();
}

} // namespace

std::uint64_t ReadLinkSpeed(std::string_view classNet, std::string_view name)
{
    std::array<char, 32> text{};
    const auto read = ReadLinkAttribute(classNet, name, "speed", text);
    if (!read)
        return 0;
    std::int64_t megabits = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + *read, megabits);
    // The kernel's unknown speed is -1 in a 32-bit field, which older kernels wrote unsigned.
    constexpr std::int64_t kUnknownUnsigned = std::numeric_limits<std::uint32_t>::max();
    if (parsed.ec != std::errc{} || megabits <= 0 || megabits == kUnknownUnsigned)
        return 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const auto whole = static_cast<std::uint64_t>(megabits);
    return whole > kMax / 1'000'000 ? kMax : whole * 1'000'000;
}

LinkDevice ReadLinkDevice(std::string_view classNet, std::string_view name)
{
    // A link's uevent holds a few short lines: DEVTYPE, INTERFACE, IFINDEX.
    std::array<char, 512> text{};
    const auto read = ReadLinkAttribute(classNet, name, "uevent", text);
    if (!read)
        return LinkDevice::Plain;
    constexpr std::string_view kKey = "DEVTYPE=";
    std::string_view rest(text.data(), *read);
    while (!rest.empty()) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        if (!line.starts_with(kKey))
            continue;
        const std::string_view type = line.substr(kKey.size());
        if (type == "wlan")
            return LinkDevice::WirelessLan;
        if (type == "wwan")
            return LinkDevice::WirelessWan;
        return LinkDevice::Plain;
    }
    return LinkDevice::Plain;
}

} // namespace platform
