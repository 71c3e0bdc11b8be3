// What sysfs tells of a link beside its announcements: its speed and its device type, read
// only when the link changed.
#pragma once

#include "platform/net/order.h"

#include "platform/net/link_type.h"

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::string_view kSysClassNet = "/sys/class/net";

// The speed of the named link in bits per second, from <classNet>/<name>/speed (megabits per
// second there). 0 when the kernel does not know it (the attribute reads -1, or 4294967295 as
// older kernels wrote the same unknown speed, or fails, as it does for a link that is down or
// has no speed at all, such as PPP). sysfs shows the links of the network namespace it was
// mounted in.
std::uint64_t ReadLinkSpeed(std::string_view classNet, std::string_view name);

// The named link's device type, from the DEVTYPE line of <classNet>/<name>/uevent; Plain when
// there is none or it cannot be read.
LinkDevice ReadLinkDevice(std::string_view classNet, std::string_view name);

} // namespace platform
