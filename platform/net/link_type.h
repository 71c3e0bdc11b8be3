// Interface type codes of the stack's statistics table, from the kernel's link types.
#pragma once

#include "platform/base/internal.h"

#include <cstdint>

namespace platform {

// The codes the monitor tells apart; every other link gets its own standard interface type
// code (tunnel 131, IEEE 802.11 71, ...), or 1 ("other") when none fits.
inline constexpr std::int16_t kIfTypeOther = 1;
inline constexpr std::int16_t kIfTypeEthernet = 6;
inline constexpr std::int16_t kIfTypeLoopback = 24;
inline constexpr std::int16_t kIfTypeDialup = 28;
inline constexpr std::int16_t kIfTypeTunnel = 131;

// linkType is the kernel's ARPHRD_* value of the link.
std::int16_t InterfaceTypeFromLinkType(std::uint16_t linkType);

} // namespace platform
