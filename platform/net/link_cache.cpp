/*
 * Keeps links and their addresses in two flat vectors, both sorted by kernel index, so that
 * lookups are binary searches and a link's addresses lie side by side. A full dump starts with
 * Clear and then feeds PutLink and PutDumpedAddress; notifications afterwards go through PutLink,
 * PutNotifiedAddress and the Drop methods. Readers use FindLink and AddressesOf, whose results
 * point into the vectors and hold only until the next change. Nothing here locks, so reads and
 * changes must stay on one thread at a time.
 */
#include "platform/net/link_cache.h"

#include <algorithm>

namespace platform {

namespace {

// Enough for a busy host's links and addresses; more only grow the tables when links change.
constexpr std::size_t kExpectedLinks = 256;
constexpr std::size_t kExpectedAddresses = 512;

// Cuts the text to the field's size and adds no NUL, so the field is readable only together with
// its length. Bytes past the length may still hold an older, longer text. Length must be able to
// hold N: the alias's 256 would not fit in eight bits.
template <std::size_t N, class Length>
void Store(std::array<char, N>& field, Length& length, std::string_view text)
{
    const std::size_t kept = std::min(text.size(), N);
    std::copy_n(text.begin(), kept, field.begin());
    length = static_cast<Length>(kept);
}

// The values are matched by position, so this order must follow the declaration of Address.
// Swapping prefixLength and scope would still compile.
LinkCache::Address FromMessage(const AddressMessage& message)
{
    return {message.kernelIndex, message.prefixLength, message.scope, message.secondary,
            message.address,     message.peer,          message.broadcast};
}

// The run of a link's addresses in a list grouped by kernel index. std::equal_range, not the
// ranges one: clang 14 cannot form the subrange the latter returns over libstdc++ 12.
template <class Addresses>
auto GroupOf(Addresses& addresses, int kernelIndex)
{
    // The search compares an element with the index and also the index with an element, so both
    // overloads are needed.
    struct ByIndex {
        bool operator()(const LinkCache::Address& a, int index) const { return a.kernelIndex < index; }
        bool operator()(int index, const LinkCache::Address& a) const { return index < a.kernelIndex; }
    };
    return std::equal_range(addresses.begin(), addresses.end(), kernelIndex, ByIndex{});
}

} // namespace

// The name and alias in the result point into this Link, so the message must not be kept past a
// change to the cache.
LinkMessage LinkCache::Link::View() const
{
    LinkMessage link;
    link.complete = true;
    link.kernelIndex = kernelIndex;
    link.linkType = linkType;
    link.flags = flags;
    link.operState = operState;
    link.mtu = mtu;
    link.name = std::string_view(name.data(), nameLength);
    link.alias = std::string_view(alias.data(), aliasLength);
    return link;
}

LinkCache::LinkCache()
{
    links_.reserve(kExpectedLinks);
    addresses_.reserve(kExpectedAddresses);
}

void LinkCache::Clear()
{
    links_.clear();
    addresses_.clear();
    // Zero means that no link has been met yet, as kernel indices start at one. The first dumped
    // address therefore always opens a new group.
    dumpedLink_ = 0;
}

std::vector<LinkCache::Link>::iterator LinkCache::LinkAt(int kernelIndex)
{
    return std::ranges::lower_bound(links_, kernelIndex, {}, &Link::kernelIndex);
}

void LinkCache::PutLink(const LinkMessage& link)
{
    auto at = LinkAt(link.kernelIndex);
    const bool known = at != links_.end() && at->kernelIndex == link.kernelIndex;
    if (!known) {
        // A partial description of an unknown link is dropped; storing it would leave a record
        // without state or MTU.
        if (!link.complete)
            return;
        // Inserting at the lower bound keeps the vector sorted, on which the binary searches
        // depend.
        at = links_.insert(at, Link{});
        at->kernelIndex = link.kernelIndex;
    }
    at->linkType = link.linkType;
    at->flags = link.flags;
    Store(at->name, at->nameLength, link.name);
    // A partial message stops here, so the state, MTU and alias known so far aren't overwritten
    // with values it doesn't carry.
    if (!link.complete)
        return;
    at->operState = link.operState;
    at->mtu = link.mtu;
    Store(at->alias, at->aliasLength, link.alias);
}

void LinkCache::DropLink(int kernelIndex)
{
    const auto at = LinkAt(kernelIndex);
    if (at != links_.end() && at->kernelIndex == kernelIndex)
        links_.erase(at);
    // Addresses are removed even when the link itself was not known, so none are left for a later
    // link with the same index.
    const auto [first, last] = Group(kernelIndex);
    addresses_.erase(first, last);
}

const LinkCache::Link* LinkCache::FindLink(int kernelIndex) const
{
    const auto at = std::ranges::lower_bound(links_, kernelIndex, {}, &Link::kernelIndex);
    return at != links_.end() && at->kernelIndex == kernelIndex ? &*at : nullptr;
}

const LinkCache::Link* LinkCache::FindLink(int kernelIndex, std::size_t& cursor) const
{
    // With links 1, 2 and 5 and cursor at 1, asking for 2 hits at once and moves cursor to 2,
    // where 5 is waiting. A wrong or outdated cursor only costs the binary search, and a link that
    // isn't found leaves it unchanged.
    const Link* link = cursor < links_.size() && links_[cursor].kernelIndex == kernelIndex ? &links_[cursor]
                                                                                           : FindLink(kernelIndex);
    if (link != nullptr)
        cursor = static_cast<std::size_t>(link - links_.data()) + 1;
    return link;
}

std::pair<std::vector<LinkCache::Address>::iterator, std::vector<LinkCache::Address>::iterator>
LinkCache::Group(int kernelIndex)
{
    return GroupOf(addresses_, kernelIndex);
}

std::vector<LinkCache::Address>::iterator LinkCache::FindAddress(const AddressMessage& address)
{
    const auto [first, last] = Group(address.kernelIndex);
    // Address, peer and prefix length together identify an entry; scope, broadcast and the
    // secondary flag may change on the same one.
    const auto found = std::find_if(first, last, [&](const Address& a) {
        return a.address == address.address && a.peer == address.peer &&
               a.prefixLength == address.prefixLength;
    });
    // The end of the group may be the first address of the next link, so a miss is turned into the
    // end of the whole list, which callers test for.
    return found == last ? addresses_.end() : found;
}

void LinkCache::PutDumpedAddress(const AddressMessage& address)
{
    auto [first, last] = Group(address.kernelIndex);
    // For a dump listing links 2, 2, 3, the old group is erased at the first 2 and at the 3, while
    // the second 2 is appended. The iterator erase returns is needed because the old end is no
    // longer valid.
    if (address.kernelIndex != dumpedLink_) {
        dumpedLink_ = address.kernelIndex;
        last = addresses_.erase(first, last);
    }
    addresses_.insert(last, FromMessage(address));
}

bool LinkCache::PutNotifiedAddress(const AddressMessage& address)
{
    const auto known = FindAddress(address);
    if (known != addresses_.end()) {
        // A changed secondary flag, in either direction, means the entry's place may be wrong. The
        // record is still updated in place, and the false result tells the caller that a new dump
        // is needed.
        const bool promoted = known->secondary != address.secondary;
        *known = FromMessage(address);
        return !promoted;
    }
    const auto [first, last] = Group(address.kernelIndex);
    // A primary goes after the last primary whose scope number is not below its own, or to the
    // front if there is none. With primaries of scope 0 and 253 followed by a secondary, a new
    // primary of scope 0 lands just before the secondary, and one of scope 254 comes first. The
    // loop runs to the end because the last match counts.
    auto place = address.secondary ? last : first;
    if (!address.secondary) {
        for (auto a = first; a != last; ++a)
            if (!a->secondary && address.scope <= a->scope)
                place = a + 1;
    }
    addresses_.insert(place, FromMessage(address));
    return true;
}

void LinkCache::DropAddress(const AddressMessage& address)
{
    // An address that isn't known is ignored, and removing a known one keeps the order of the
    // others.
    const auto known = FindAddress(address);
    if (known != addresses_.end())
        addresses_.erase(known);
}

std::span<const LinkCache::Address> LinkCache::AddressesOf(int kernelIndex) const
{
    // A link without addresses, or an unknown one, gives an empty span.
    const auto [first, last] = GroupOf(addresses_, kernelIndex);
    return {first, last};
}

} // namespace platform
