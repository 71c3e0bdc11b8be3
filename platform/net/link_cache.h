// The links and IPv4 addresses of the statistics socket's network namespace as the kernel last
// described them: filled from full dumps, then kept by the kernel's notifications. Only the
// thread holding the socket reads and writes it.
#pragma once

#include "platform/net/order.h"

#include "platform/net/rtnl_messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class LinkCache {
public:
    struct Link {
        int kernelIndex = 0;
        std::uint16_t linkType = 0;
        std::uint32_t flags = 0;
        std::uint8_t operState = 0;
        std::uint32_t mtu = 0;
        std::array<char, 16> name{};    // the kernel's names are at most 15 bytes
        std::array<char, 256> alias{};  // and its aliases at most 255
        std::uint8_t nameLength = 0;
        std::uint16_t aliasLength = 0;

        // The link as a link dump would have described it, without counters.
        LinkMessage View() const;
    };

    // In the kernel's order for their link: primary addresses before the secondary ones of
    // their subnet, as the kernel lists them.
    struct Address {
        int kernelIndex = 0;
        std::uint8_t prefixLength = 0;
        std::uint8_t scope = 0;
        bool secondary = false;
        std::array<std::byte, 4> address{};
        std::array<std::byte, 4> peer{};
        std::array<std::byte, 4> broadcast{};
    };

    LinkCache();

    // A full dump begins: nothing known so far is kept.
    void Clear();

    // A link as a dump or a notification describes it. A description that is not complete
    // (the wireless extensions' events carry only the name) changes only its type, flags and
    // name, and only of a link already known.
    void PutLink(const LinkMessage& link);
    // The link is gone, and its addresses with it.
    void DropLink(int kernelIndex);
    const Link* FindLink(int kernelIndex) const;
    // As FindLink, looking first at cursor, the place after the link found before: the kernel
    // answers in the order of the links' indices, which the cache keeps, so a walk of an answer
    // finds each link at once. cursor then names the place after this one.
    const Link* FindLink(int kernelIndex, std::size_t& cursor) const;
    std::size_t LinkCount() const { return links_.size(); }

    // An address from an address dump, which lists a link's addresses together and in the
    // kernel's order: the first one of a link replaces what was known of its addresses.
    void PutDumpedAddress(const AddressMessage& address);
    // A notified address, new or changed. A new one takes the place the kernel gives it: a
    // secondary one after all others of its link, a primary one after the last primary of the
    // same or a wider scope. False when the kernel's order can no longer be told (a secondary
    // address promoted in its subnet's primary's place): only a new dump can tell it.
    bool PutNotifiedAddress(const AddressMessage& address);
    void DropAddress(const AddressMessage& address);
    std::span<const Address> AddressesOf(int kernelIndex) const;

private:
    std::vector<Link>::iterator LinkAt(int kernelIndex);
    std::vector<Address>::iterator FindAddress(const AddressMessage& address);
    std::pair<std::vector<Address>::iterator, std::vector<Address>::iterator> Group(int kernelIndex);

    std::vector<Link> links_;          // by kernel index
    std::vector<Address> addresses_;   // grouped by kernel index, each group in the kernel's order
    int dumpedLink_ = 0;               // the link of the address dump's latest entry
};

} // namespace platform
