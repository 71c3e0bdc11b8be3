// A link's speed from its sysfs attribute, read only when the link changed.
#pragma once

#include "platform/base/internal.h"

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::string_view kSysClassNet = "/sys/class/net";

// The speed of the named link in bits per second, from <classNet>/<name>/speed (megabits per
// second there). 0 when the kernel does not know it (the attribute reads -1 or fails, as it
// does for a link that is down); clamped to 2^32 - 1 above 4.29 Gb/s. sysfs shows the links
// of the network namespace it was mounted in.
std::uint32_t ReadLinkSpeed(std::string_view classNet, std::string_view name);

} // namespace platform
