// What an SNMP agent's answers say of its interfaces (IF-MIB's ifTable and ifXTable, and the
// IPv4 address table). The client hands each variable over as a plain value, its text already
// cut to a bound; these readers take only a value whose name and type are the ones asked for.
#pragma once

#include "platform/devices.h"
#include "platform/devices/order.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace devices {

using Oid = std::vector<std::uint32_t>;

enum class ValueKind : std::uint8_t {
    Integer,
    Counter32,
    Counter64,
    Gauge32,
    TimeTicks,
    OctetString,
    IpAddress,
    Missing, // noSuchObject, noSuchInstance or endOfMibView
    Other,
};

struct VarBind {
    Oid oid;
    ValueKind kind = ValueKind::Other;
    std::uint64_t number = 0; // the value of a number, unsigned as its type is
    std::string text;         // an octet string or an IpAddress's four bytes
};

// The longest octet string taken from an answer, whatever the answer says its length is.
inline constexpr std::size_t kMaxTextBytes = 255;

// sysUpTime.0, which goes back only when the agent started again.
Oid UptimeOid();
// HOST-RESOURCES-MIB's hrSystemUptime.0, which goes back only when the agent's host started
// again: the interface counters are the host's, which an agent started again does not restart.
Oid HostUptimeOid();
// The variables asked of the interface with ifIndex index, in the order ReadInterface expects.
std::vector<Oid> InterfaceOids(std::int32_t index);
// The IPv4 address table's ifIndex column (ipAdEntIfIndex), walked for the addresses.
Oid AddressColumn();

struct InterfaceRow {
    DeviceInterface facts;
    bool wide = false; // the 64-bit counters answered
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
};

// The interface index of an answer to InterfaceOids(index); nullopt when it lacks its
// description or both pairs of counters, or a variable asked for came back under another name.
std::optional<InterfaceRow> ReadInterface(std::span<const VarBind> answer, std::int32_t index);

// The uptime in hundredths of a second of an answer to HostUptimeOid() and UptimeOid(): the
// host's where the agent answers it, else the agent's own.
std::optional<std::uint32_t> ReadUptime(std::span<const VarBind> answer);

// One row of the address column: the address its name ends in and the interface it is on.
struct AddressOfInterface {
    std::int32_t index = 0;
    std::array<std::uint8_t, 4> address{};
};
std::optional<AddressOfInterface> ReadAddress(const VarBind& value);

// Text shown of a device's octet string: printable ASCII kept, everything else '?', cut at a NUL.
std::string ShownText(std::string_view bytes);

} // namespace devices
