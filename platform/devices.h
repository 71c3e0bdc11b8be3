// Devices whose links are shown beside the machine's own: a router's line to the Internet over
// UPnP IGD (its WAN connection's byte counters, link state and external address) and the
// interfaces of a device that answers SNMP (IF-MIB). Requests run on a thread per device, never
// on the caller's: the monitor's cycle only copies the latest answers, which costs it no wait
// and no allocation however slow or silent a device is.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devices {

enum class Protocol : std::uint8_t { Upnp = 1, Snmp = 2 };
enum class SnmpVersion : std::uint8_t { V3 = 3, V2c = 2 };

// One device as the user configured it.
struct DeviceConfig {
    Protocol protocol = Protocol::Upnp;
    // UPnP: the router's description address ("http://192.168.1.1:5000/rootDesc.xml"), as
    // discovery found it or the user gave it. SNMP: the agent's host name or address.
    std::string address;
    SnmpVersion version = SnmpVersion::V3;
    std::string user; // the SNMPv3 user, authenticated and encrypted with the secret
    // The v2c community or the v3 passphrase. Kept in the secret store, never in the profile.
    std::string secret;
    std::vector<std::int32_t> links; // SNMP: the ifIndex of each interface shown
};

// At most this many links of all devices together have rows.
inline constexpr std::size_t kMaxDeviceLinks = 16;
inline constexpr std::size_t kDeviceNameSize = 64;
inline constexpr std::size_t kLinkDescriptionSize = 46;

enum class LinkState : std::uint8_t { Unknown, Up, Down };

// The interface type codes, ones no interface is given, of a router's line to the Internet
// and of an agent's interface that tells no type.
inline constexpr std::int16_t kRouterType = -1;
inline constexpr std::int16_t kUntypedDeviceType = -2;

// A device's boot moment is rounded to this, so that the uptime it tells, a second coarse and
// read some time into a request, gives the same moment to every run of the program.
inline constexpr std::int64_t kBootMomentGrain = 600;

// The latest of one configured link, in fixed fields: copying it allocates nothing.
struct LinkAnswer {
    std::uint8_t device = 0; // the device's place in the configuration
    Protocol protocol = Protocol::Upnp;
    std::array<char, kDeviceNameSize> deviceName{};       // the host asked, NUL-terminated
    std::array<char, kLinkDescriptionSize> description{}; // ifAlias, else ifDescr; "WAN" for a router
    std::int16_t type = 0;                  // interface type code (platform/tcpip.h), 0 for a router
    std::int32_t index = 1;                 // the interface's ifIndex on an agent, 1 for a router's WAN
    std::array<std::uint8_t, 4> address{};  // IPv4, network order; zeros when none is known
    std::uint32_t mtu = 0;                  // 0 when unknown
    LinkState state = LinkState::Unknown;
    bool answering = false; // the latest request was answered within its time limit
    bool wide = false;      // the device counts in 64 bits; otherwise 32-bit wraps are carried
    std::uint64_t inOctets = 0; // whole, wraps carried
    std::uint64_t outOctets = 0;
    std::uint32_t counterEpoch = 0; // changes when the device's counters started again
    std::chrono::nanoseconds answeredAt{}; // the boot clock at the last answer, 0 before any
    std::int64_t answeredWall = 0;         // seconds since 1970 UTC at the last answer, 0 before any
    // When the device last started, in seconds since 1970 UTC, a multiple of kBootMomentGrain:
    // kept from the first answer of each start, as the uptime goes on. 0 while the device tells
    // no uptime.
    std::int64_t bootMoment = 0;
    std::chrono::milliseconds uptime{}; // the device's uptime at the last answer, 0 when untold
};

// Asks the devices from now on, each on a thread of its own, once every interval, each request
// given at most the interval to be answered. Replaces the devices asked before; an empty list
// stops all asking. Every link configured has an answer at once, not answering until it is.
void StartPolling(std::vector<DeviceConfig> configured, std::chrono::seconds interval);
void StopPolling();

// Copies the latest answer of each configured link, in configuration order, as many as fit.
// Never waits for a device and never allocates. The count copied.
std::size_t LatestAnswers(std::span<LinkAnswer> answers);

// A router that answered discovery on the local network.
struct FoundRouter {
    std::string address; // its description address, for DeviceConfig::address
    std::string host;     // the host part of it
};
// Looks for routers for at most wait; the routers that answered, in the order they did.
std::vector<FoundRouter> DiscoverRouters(std::chrono::milliseconds wait);
// Whether a router given by its description address would be asked at all: only one at an
// address of a local network or of this machine is, so a typed address elsewhere is refused.
bool MayAskRouterAt(std::string_view descriptionAddress);

// One interface of an SNMP agent, for the user to choose from.
struct DeviceInterface {
    std::int32_t index = 0;
    std::string description; // ifDescr
    std::string alias;       // ifAlias, empty when unset
    std::int16_t type = 0;
    std::uint32_t mtu = 0;
    LinkState state = LinkState::Unknown;
    std::array<std::uint8_t, 4> address{};
};
// The agent's interfaces, asked within limit; nullopt when it did not answer.
std::optional<std::vector<DeviceInterface>> ListInterfaces(const DeviceConfig& device, std::chrono::seconds limit);

// The secret of a device, keyed by its protocol, address and user: kept in the desktop's secret
// store when one answers, else only while the program runs.
enum class SecretKept { InStore, ForThisRun };
SecretKept KeepSecret(const DeviceConfig& device);
// The secret kept for the device, from the store or from this run; empty when none is.
std::string FindSecret(const DeviceConfig& device);
void ForgetSecret(const DeviceConfig& device);

} // namespace devices
