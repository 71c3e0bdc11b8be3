/*
 * Turns single route-netlink messages into the plain structs that the socket code works with. Each
 * parser copies the fixed body behind the netlink header, resets its output, then has
 * ForEachAttribute walk the attributes and pass each payload to a lambda that fills in the fields.
 * Decisions that depend on several attributes wait until the walk is over, so attribute order does
 * not matter. The text fields of a link are views into the message and last only as long as the
 * receive buffer keeps it.
 */
#include "platform/net/rtnl_messages.h"

#include <cstddef>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace platform {

namespace {

// Calls onAttribute(type, payload) for each attribute; false when one overruns the message.
template <class OnAttribute>
bool ForEachAttribute(std::span<const std::byte> attributes, OnAttribute&& onAttribute)
{
    while (attributes.size() >= sizeof(rtattr)) {
        rtattr attribute;
        std::memcpy(&attribute, attributes.data(), sizeof attribute);
        // A length below the header's own would make the payload size wrap around, and a zero
        // length would keep the loop from advancing.
        if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size())
            return false;
        // The mask strips the nested and byte-order flag bits, which share the field with the
        // type.
        onAttribute(static_cast<std::uint16_t>(attribute.rta_type & NLA_TYPE_MASK),
                    attributes.subspan(RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0)));
        // Attributes start on 4-byte boundaries: one of length 7 has 3 payload bytes and the next
        // begins at 8. If those 7 bytes are all that is left, the step is held to 7, since the
        // last attribute may lack its padding.
        attributes = attributes.subspan(
            std::min<std::size_t>(RTA_ALIGN(attribute.rta_len), attributes.size()));
    }
    // One to three stray bytes at the end also count as malformed.
    return attributes.empty();
}

std::span<const std::byte> AttributesAfter(std::span<const std::byte> message, std::size_t body)
{
    // For the 16-byte ifinfomsg this is 32: a 16-byte header, then the body.
    const std::size_t start = NLMSG_ALIGN(NLMSG_LENGTH(body));
    return start <= message.size() ? message.subspan(start) : std::span<const std::byte>{};
}

// Ends at the first NUL; without one the whole payload is the text.
std::string_view Text(std::span<const std::byte> payload)
{
    const std::string_view raw(reinterpret_cast<const char*>(payload.data()), payload.size());
    return raw.substr(0, raw.find('\0'));
}

// Leaves value untouched when the payload is too short; a longer payload is accepted, so structs
// that have grown at their end still read.
template <class T>
bool Read(std::span<const std::byte> payload, std::size_t offset, T& value)
{
    if (payload.size() < offset + sizeof value)
        return false;
    std::memcpy(&value, payload.data() + offset, sizeof value);
    return true;
}

} // namespace

bool ParseLink(std::span<const std::byte> message, LinkMessage& link)
{
    ifinfomsg info;
    if (!Read(message, NLMSG_HDRLEN, info))
        return false;
    link = LinkMessage{};
    link.family = info.ifi_family;
    link.kernelIndex = info.ifi_index;
    link.linkType = info.ifi_type;
    link.flags = info.ifi_flags;
    bool stats64 = false;
    bool stats32 = false;
    std::uint32_t in32 = 0;
    std::uint32_t out32 = 0;
    const auto onAttribute = [&](std::uint16_t type, std::span<const std::byte> payload) {
        switch (type) {
        case IFLA_IFNAME: link.name = Text(payload); break;
        case IFLA_IFALIAS: link.alias = Text(payload); break;
        case IFLA_MTU: link.complete = Read(payload, 0, link.mtu); break;
        case IFLA_OPERSTATE: Read(payload, 0, link.operState); break;
        case IFLA_STATS64:
            stats64 = Read(payload, offsetof(rtnl_link_stats64, rx_bytes), link.inOctets) &&
                      Read(payload, offsetof(rtnl_link_stats64, tx_bytes), link.outOctets);
            break;
        case IFLA_STATS:
            stats32 = Read(payload, offsetof(rtnl_link_stats, rx_bytes), in32) &&
                      Read(payload, offsetof(rtnl_link_stats, tx_bytes), out32);
            break;
        default: break;
        }
    };
    const bool wellFormed = ForEachAttribute(AttributesAfter(message, sizeof info), onAttribute);
    // Kernels that predate the 64-bit block still report the 32-bit one.
    if (!stats64 && stats32) {
        link.inOctets = in32;
        link.outOctets = out32;
    }
    // On false, link may already be partly filled.
    return wellFormed && !link.name.empty();
}

bool ParseAddress(std::span<const std::byte> message, AddressMessage& address)
{
    ifaddrmsg info;
    if (!Read(message, NLMSG_HDRLEN, info))
        return false;
    address = AddressMessage{};
    address.family = info.ifa_family;
    address.kernelIndex = static_cast<int>(info.ifa_index);
    address.prefixLength = info.ifa_prefixlen;
    address.scope = info.ifa_scope;
    address.secondary = (info.ifa_flags & IFA_F_SECONDARY) != 0;
    bool hasLocal = false;
    bool hasPeer = false;
    const auto onAttribute = [&](std::uint16_t type, std::span<const std::byte> payload) {
        switch (type) {
        // On a point-to-point link IFA_ADDRESS is the far end; IFA_LOCAL is ours.
        case IFA_LOCAL: hasLocal = Read(payload, 0, address.address); break;
        // A 16-byte IPv6 payload passes too, leaving its first four bytes here; callers skip such
        // families after parsing.
        case IFA_ADDRESS: hasPeer = Read(payload, 0, address.peer); break;
        case IFA_BROADCAST: Read(payload, 0, address.broadcast); break;
        default: break;
        }
    };
    const bool wellFormed = ForEachAttribute(AttributesAfter(message, sizeof info), onAttribute);
    if (!hasLocal)
        address.address = address.peer;
    // Other families pass without an address, as a false here fails a dump or marks the cache
    // stale.
    return wellFormed && (info.ifa_family != AF_INET || hasLocal || hasPeer);
}

bool ParseStats(std::span<const std::byte> message, StatsMessage& stats)
{
    if_stats_msg info;
    if (!Read(message, NLMSG_HDRLEN, info))
        return false;
    stats = StatsMessage{};
    stats.kernelIndex = static_cast<int>(info.ifindex);
    bool counters = false;
    const auto onAttribute = [&](std::uint16_t type, std::span<const std::byte> payload) {
        if (type == IFLA_STATS_LINK_64)
            counters = Read(payload, offsetof(rtnl_link_stats64, rx_bytes), stats.inOctets) &&
                       Read(payload, offsetof(rtnl_link_stats64, tx_bytes), stats.outOctets);
    };
    // The walk must be the left operand, because it is what sets counters.
    return ForEachAttribute(AttributesAfter(message, sizeof info), onAttribute) && counters;
}

} // namespace platform
