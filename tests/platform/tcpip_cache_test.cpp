/*
 * Feeds hand-built link and address messages to a LinkCache, with no socket or kernel behind it,
 * and checks what the cache then hands out. Address and Link build the messages, and Order reduces
 * one link's addresses to their last octets, so an expected order reads as a short list of
 * numbers. Each test fills its own cache, and the sequence of puts and drops is its whole input.
 * Addresses enter by two paths, notified and dumped: the first finds a place from scope and the
 * secondary flag, the second keeps the order of the dump.
 */
#include "platform/net/link_cache.h"

#include <gtest/gtest.h>

#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <string>
#include <vector>

namespace {

// In rtnetlink a larger scope number is a narrower scope: universe is 0, link 253 and host 254.
constexpr std::uint8_t kUniverse = RT_SCOPE_UNIVERSE;
constexpr std::uint8_t kLink = RT_SCOPE_LINK;
constexpr std::uint8_t kHost = RT_SCOPE_HOST;

// Builds 10.0.0.last/24 on the given link. The last octet alone tells one link's addresses apart
// in Order, so it must differ within a case and fit in a byte.
platform::AddressMessage Address(int link, int last, std::uint8_t scope, bool secondary = false)
{
    platform::AddressMessage a;
    a.family = 2;
    a.kernelIndex = link;
    a.prefixLength = 24;
    a.scope = scope;
    a.secondary = secondary;
    a.address = {std::byte{10}, std::byte{0}, std::byte{0}, static_cast<std::byte>(last)};
    a.peer = a.address;
    return a;
}

std::vector<int> Order(const platform::LinkCache& cache, int link)
{
    std::vector<int> lasts;
    for (const auto& a : cache.AddressesOf(link))
        lasts.push_back(std::to_integer<int>(a.address[3]));
    return lasts;
}

TEST(TcpipLinkCache, NotifiedAddressesTakeTheKernelsPlace)
{
    struct Case {
        const char* what;
        std::vector<platform::AddressMessage> added;
        std::vector<int> order;
    };
    // In the third case, host address 2 goes before universe address 1, link address 3 between
    // them, and host address 4 after 2, the earlier one of its scope: 2, 4, 3, 1.
    const Case cases[] = {
        {"primaries of one scope in the order they came",
         {Address(3, 1, kUniverse), Address(3, 2, kUniverse), Address(3, 3, kUniverse)}, {1, 2, 3}},
        {"a secondary after every primary",
         {Address(3, 1, kUniverse), Address(3, 2, kUniverse, true), Address(3, 3, kUniverse)}, {1, 3, 2}},
        {"a narrower scope before the wider ones",
         {Address(3, 1, kUniverse), Address(3, 2, kHost), Address(3, 3, kLink), Address(3, 4, kHost)}, {2, 4, 3, 1}},
        {"a wide scope after the narrower ones", {Address(3, 1, kHost), Address(3, 2, kUniverse)}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::LinkCache cache;
        cache.PutNotifiedAddress(Address(2, 9, kUniverse));
        for (const auto& a : c.added)
            EXPECT_TRUE(cache.PutNotifiedAddress(a));
        cache.PutNotifiedAddress(Address(4, 9, kUniverse));
        EXPECT_EQ(Order(cache, 3), c.order);
        EXPECT_EQ(Order(cache, 2), std::vector<int>{9}) << "another link's addresses stay apart";
        EXPECT_EQ(Order(cache, 4), std::vector<int>{9});
    }
}

TEST(TcpipLinkCache, KnownAddressChangesInPlaceUnlessPromoted)
{
    platform::LinkCache cache;
    for (const auto& a : {Address(3, 1, kUniverse), Address(3, 2, kUniverse), Address(3, 3, kUniverse, true)})
        cache.PutNotifiedAddress(a);
    auto changed = Address(3, 1, kUniverse);
    changed.broadcast = {std::byte{10}, std::byte{0}, std::byte{0}, std::byte{255}};
    EXPECT_TRUE(cache.PutNotifiedAddress(changed));
    EXPECT_EQ(Order(cache, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cache.AddressesOf(3)[0].broadcast, changed.broadcast);
    // The address was put as a secondary and now comes as a primary. False tells the caller that
    // the cache cannot work out the new place itself.
    EXPECT_FALSE(cache.PutNotifiedAddress(Address(3, 3, kUniverse))) << "a promotion moves it where only a dump tells";
    cache.DropAddress(Address(3, 2, kUniverse));
    EXPECT_EQ(Order(cache, 3), (std::vector<int>{1, 3}));
}

TEST(TcpipLinkCache, DumpReplacesALinksAddressesAtItsFirstEntry)
{
    platform::LinkCache cache;
    cache.PutNotifiedAddress(Address(3, 7, kUniverse));
    cache.PutNotifiedAddress(Address(5, 7, kUniverse));
    // The dump lists link 3 with what it has now, in the kernel's order.
    for (const auto& a : {Address(3, 2, kHost), Address(3, 7, kUniverse), Address(3, 1, kUniverse, true)})
        cache.PutDumpedAddress(a);
    // The first dumped entry cleared the notified 7, which then came back as the dump's second
    // entry. Had the old entry stayed, 7 would not stand between 2 and 1.
    EXPECT_EQ(Order(cache, 3), (std::vector<int>{2, 7, 1}));
    EXPECT_EQ(Order(cache, 5), std::vector<int>{7}) << "not reached by the dump yet";
    cache.DropLink(3);
    EXPECT_TRUE(cache.AddressesOf(3).empty()) << "a link's addresses go with it";
}

platform::LinkMessage Link(int index, std::string_view name, bool complete)
{
    platform::LinkMessage link;
    link.complete = complete;
    link.kernelIndex = index;
    link.linkType = ARPHRD_ETHER;
    link.flags = 0x1003;
    link.operState = 6;
    link.mtu = 1500;
    link.name = name;
    link.alias = complete ? "Office" : "";
    return link;
}

TEST(TcpipLinkCache, IncompleteDescriptionsChangeOnlyWhatTheyCarry)
{
    platform::LinkCache cache;
    cache.PutLink(Link(4, "wlan1", false));
    EXPECT_EQ(cache.FindLink(4), nullptr) << "an unknown link is not made from a partial description";
    cache.PutLink(Link(4, "wlan0", true));
    auto partial = Link(4, "wlan0", false);
    partial.flags = 0x1002;
    // Zero stands for an MTU the message does not carry, so the 1500 put before must survive,
    // while the new flags are taken.
    partial.mtu = 0;
    cache.PutLink(partial);
    const auto* link = cache.FindLink(4);
    ASSERT_NE(link, nullptr);
    const auto view = link->View();
    EXPECT_EQ(view.flags, 0x1002u);
    EXPECT_EQ(view.mtu, 1500u);
    EXPECT_EQ(view.operState, 6);
    EXPECT_EQ(view.alias, "Office");
    EXPECT_EQ(view.name, "wlan0");
}

TEST(TcpipLinkCache, CompleteDescriptionReplacesTheLink)
{
    platform::LinkCache cache;
    cache.PutLink(Link(4, "eth0", true));
    auto renamed = Link(4, "lan", true);
    renamed.alias = "";
    renamed.mtu = 9000;
    cache.PutLink(renamed);
    cache.PutLink(Link(2, "lo", true));
    const auto view = cache.FindLink(4)->View();
    EXPECT_EQ(view.name, "lan");
    EXPECT_EQ(view.alias, "") << "an alias missing from a whole description was removed";
    EXPECT_EQ(view.mtu, 9000u);
    EXPECT_NE(cache.FindLink(2), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.FindLink(4), nullptr);
}

} // namespace
