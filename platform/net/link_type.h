// Interface type codes of the stack's statistics table (tcpip::kIfType...), from the kernel's
// link types.
#pragma once

#include "platform/base/internal.h"

#include <cstdint>

namespace platform {

// linkType is the kernel's ARPHRD_* value of the link.
std::int16_t InterfaceTypeFromLinkType(std::uint16_t linkType);

} // namespace platform
