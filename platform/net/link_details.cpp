#include "platform/link_details.h"

#include "platform/base/codepage.h"
#include "platform/net/link_sysfs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

// A netmask's leading one bits; the kernel's masks are contiguous.
int PrefixLength(std::span<const unsigned char> mask)
{
    int bits = 0;
    for (const unsigned char byte : mask) {
        bits += std::countl_one(byte);
        if (byte != 0xFF)
            break;
    }
    return bits;
}

// The address part of an IPv4 or IPv6 socket address of the given family, copied out of the
// generic type the list holds it as; empty for any other family.
struct AddressBytes {
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    std::size_t size = 0;

    AddressBytes(const sockaddr* from, int family)
    {
        if (from == nullptr)
            return;
        if (family == AF_INET) {
            sockaddr_in in{};
            std::memcpy(&in, from, sizeof in);
            std::memcpy(bytes.data(), &in.sin_addr, sizeof in.sin_addr);
            size = sizeof in.sin_addr;
        } else if (family == AF_INET6) {
            sockaddr_in6 in6{};
            std::memcpy(&in6, from, sizeof in6);
            std::memcpy(bytes.data(), &in6.sin6_addr, sizeof in6.sin6_addr);
            size = sizeof in6.sin6_addr;
        }
    }
    std::span<const unsigned char> View() const { return std::span(bytes).first(size); }
};

// "address/prefix", or an empty text for a family other than IPv4 and IPv6. The netmask is
// read in the address's family, whatever family the list marked it with.
std::string AddressText(const sockaddr* address, const sockaddr* netmask)
{
    const int family = address->sa_family;
    const AddressBytes bytes(address, family);
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (bytes.size == 0 || inet_ntop(family, bytes.bytes.data(), text.data(), static_cast<socklen_t>(text.size())) == nullptr)
        return {};
    return std::string(text.data()) + "/" + std::to_string(PrefixLength(AddressBytes(netmask, family).View()));
}

} // namespace

namespace tcpip {

LinkDetails DescribeLink(std::string_view name)
{
    LinkDetails details;
    details.name = platform::Utf8ToCp850(name);
    details.speed = platform::ReadLinkSpeed(platform::kSysClassNet, name);

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return details;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> held(list, &freeifaddrs);
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_name != name)
            continue;
        if (std::string text = AddressText(entry->ifa_addr, entry->ifa_netmask); !text.empty())
            details.addresses.push_back(std::move(text));
    }
    // The kernel lists a link's IPv4 addresses before its IPv6 ones today; the order is kept
    // whatever it lists first.
    std::stable_partition(details.addresses.begin(), details.addresses.end(),
                          [](const std::string& address) { return address.find(':') == std::string::npos; });
    return details;
}

} // namespace tcpip
