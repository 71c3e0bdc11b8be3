// What a router's UPnP answers say, read from the texts of its replies: nothing in them is
// trusted for more than the characters it holds.
#pragma once

#include "platform/devices.h"
#include "platform/devices/order.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devices {

// A count in decimal digits alone, as the byte-counter actions give it ("4294967295"); nullopt
// for anything else, an empty text or one beyond 64 bits included.
std::optional<std::uint64_t> ParseCount(std::string_view text);

// A dotted IPv4 address of four decimal parts 0-255; nullopt for anything else (an empty
// text: a router whose WAN address is a reserved one names none).
std::optional<std::array<std::uint8_t, 4>> ParseIpv4(std::string_view text);

// The connection status: "Connected" is up, the states of a line not carrying traffic
// ("Disconnected", "Unconfigured", "Connecting", "PendingDisconnect", "Disconnecting") down.
LinkState ParseConnectionStatus(std::string_view text);

// The host of an http address ("http://192.168.1.1:5000/rootDesc.xml" gives "192.168.1.1");
// nullopt for another scheme or no host.
std::optional<std::string> HostOf(std::string_view url);

// An address of a local network: private (10/8, 172.16/12, 192.168/16), shared (100.64/10) or
// link-local (169.254/16); or of this machine (127/8), from which nothing leaves it.
bool IsLocalNetworkAddress(const std::array<std::uint8_t, 4>& address);

// Whether a router found at the description address may be asked at all, and its control
// address (which the router's own description names) with it: both on the same host, a local
// network's address, so a description cannot send requests anywhere else.
bool MayAsk(std::string_view descriptionUrl, std::string_view controlUrl);

} // namespace devices
