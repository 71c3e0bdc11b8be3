// Interface type codes of the stack's statistics table (tcpip::kIfType...), from the kernel's
// link types and, where those do not tell, the kind of device behind the link.
#pragma once

#include "platform/net/order.h"

#include <cstdint>

namespace platform {

// The device type the kernel names for a link (DEVTYPE in its uevent), as far as it decides
// the interface type: Wi-Fi stations report the Ethernet link type and modems Ethernet or no
// link header at all, so only the device type tells them from wired and tunnel links.
enum class LinkDevice {
    Plain,        // no device type, or one that changes nothing
    WirelessLan,  // "wlan": an IEEE 802.11 radio
    WirelessWan,  // "wwan": a cellular modem
};

// linkType is the kernel's ARPHRD_* value of the link.
std::int16_t InterfaceTypeFromLinkType(std::uint16_t linkType, LinkDevice device);

} // namespace platform
