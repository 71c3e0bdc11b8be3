#include "platform/net/link_history.h"
#include "platform/net/link_positions.h"
#include "platform/net/link_rank.h"
#include "platform/net/link_type.h"

#include <gtest/gtest.h>

#include <linux/if_arp.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::LinkRank;
// Listed from the last to give way to the first: a hidden holder is displaced before an unshown
// one, and an unshown one before a shown one.
constexpr LinkRank kConnection = LinkRank::Connection;
constexpr LinkRank kShown = LinkRank::Shown;
constexpr LinkRank kUnshown = LinkRank::Unshown;
constexpr LinkRank kHidden = LinkRank::Hidden;

TEST(TcpipLinkType, KernelLinkTypesMapToInterfaceTypeCodes)
{
    using platform::LinkDevice;
    // The device kind is part of the question because the kernel type alone is ambiguous:
    // ARPHRD_ETHER gives 6 for a plain device, 71 for WirelessLan and 243 for WirelessWan.
    struct Case {
        std::uint16_t linkType;
        LinkDevice device;
        std::int16_t code;
    };
    constexpr LinkDevice kPlain = LinkDevice::Plain;
    const Case cases[] = {
        {ARPHRD_ETHER, kPlain, 6},       {ARPHRD_LOOPBACK, kPlain, 24},   {ARPHRD_PPP, kPlain, 28},
        {ARPHRD_SLIP, kPlain, 28},       {ARPHRD_CSLIP, kPlain, 28},      {ARPHRD_SLIP6, kPlain, 28},
        {ARPHRD_CSLIP6, kPlain, 28},     {ARPHRD_NONE, kPlain, 131},      {ARPHRD_TUNNEL, kPlain, 131},
        {ARPHRD_SIT, kPlain, 131},       {ARPHRD_IPGRE, kPlain, 131},     {ARPHRD_IEEE80211_RADIOTAP, kPlain, 71},
        {ARPHRD_INFINIBAND, kPlain, 199}, {ARPHRD_RAWIP, kPlain, 243},    {ARPHRD_CAN, kPlain, 1},
        {ARPHRD_VOID, kPlain, 1},        {ARPHRD_IEEE802154, kPlain, 259},
        // A Wi-Fi station reports the Ethernet link type, a monitor-mode radio its own.
        {ARPHRD_ETHER, LinkDevice::WirelessLan, 71},
        {ARPHRD_IEEE80211_RADIOTAP, LinkDevice::WirelessLan, 71},
        // Modems report Ethernet, bare IP (ARPHRD_NONE, like a tun device) or raw IP.
        {ARPHRD_ETHER, LinkDevice::WirelessWan, 243},
        {ARPHRD_NONE, LinkDevice::WirelessWan, 243},
        {ARPHRD_RAWIP, LinkDevice::WirelessWan, 243},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::InterfaceTypeFromLinkType(c.linkType, c.device), c.code)
            << c.linkType << " device " << static_cast<int>(c.device);
}

TEST(TcpipLinkPositions, LoopbackTakesNineAndOthersFillTheRest)
{
    // Position 9 is kept for loopback even before a loopback link has come, so 41 other links fill
    // the table and none of them may get 9.
    platform::LinkPositions positions;
    std::set<int> taken;
    for (int i = 0; i < 41; ++i) {
        const auto a = positions.Assign("veth" + std::to_string(i), false, kShown, 1);
        ASSERT_TRUE(a.fresh);
        EXPECT_NE(a.position, 9);
        EXPECT_TRUE(taken.insert(a.position).second) << "position given twice";
        // Loopback comes after 21 other links hold positions, so it can still get 9 only if they
        // were kept off it.
        if (i == 20) {
            EXPECT_EQ(positions.Assign("lo", true, kShown, 1).position, 9);
        }
    }
    EXPECT_EQ(taken.size(), 41u);
    // Every holder was met in this same dump and ranks as high as the newcomer, so none gives way.
    EXPECT_EQ(positions.Assign("one-too-many", false, kShown, 1).position, -1);
    EXPECT_EQ(positions.Assign("lo2", true, kShown, 1).position, -1) << "one loopback position only";
}

TEST(TcpipLinkPositions, NameKeepsItsPositionWhileAbsent)
{
    platform::LinkPositions positions;
    positions.Assign("eth0", false, kShown, 1);
    const int ppp = positions.Assign("ppp0", false, kShown, 1).position;
    // ppp0 is missing from dumps 2 to 5 while others come and go.
    for (std::uint64_t dump = 2; dump <= 5; ++dump)
        positions.Assign("eth0", false, kShown, dump);
    positions.Assign("tun0", false, kShown, 4);
    // The name never lost its position, as the table had room for tun0 elsewhere, so fresh is
    // false. That flag separates a returning link from one whose position is newly given.
    const auto back = positions.Assign("ppp0", false, kShown, 6);
    EXPECT_EQ(back.position, ppp);
    EXPECT_FALSE(back.fresh);
}

// A hint only spares the search: a wrong one, one out of range or one naming a free position
// finds the link's own position all the same, and never hands out another.
TEST(TcpipLinkPositions, HintsNeverChangeTheAnswer)
{
    platform::LinkPositions positions;
    const int eth0 = positions.Assign("eth0", false, kShown, 1).position;
    const int eth1 = positions.Assign("eth1", false, kShown, 1).position;
    // The hints cover another link's position, the right one, loopback's 9 and values such as -1
    // and 1000 that must not be used as an index.
    for (const int hint : {eth0, eth1, -1, 9, 41, 42, 1000}) {
        const auto a = positions.Assign("eth1", false, kShown, 2, hint);
        EXPECT_EQ(a.position, eth1) << "hint " << hint;
        EXPECT_FALSE(a.fresh) << "hint " << hint;
    }
    // A hint naming another link's position must not let a new name in there: eth2 gets a free
    // position instead.
    const auto fresh = positions.Assign("eth2", false, kShown, 2, eth0);
    EXPECT_TRUE(fresh.fresh);
    EXPECT_NE(fresh.position, eth0);
    EXPECT_NE(fresh.position, eth1);
}

TEST(TcpipLinkPositions, FullTableReusesThePositionMissingLongest)
{
    platform::LinkPositions positions;
    for (int i = 0; i < 41; ++i)
        positions.Assign("if" + std::to_string(i), false, kShown, 1);
    // All but if7 and if3 stay; if7 vanishes after dump 1, if3 after dump 2.
    for (std::uint64_t dump = 2; dump <= 4; ++dump)
        for (int i = 0; i < 41; ++i)
            if (i != 7 && !(i == 3 && dump > 2)) {
                // After these loops if7 was last seen in dump 1, if3 in dump 2 and the other 39 in
                // dump 4.
                positions.Assign("if" + std::to_string(i), false, kShown, dump);
            }
    // Repeating each link's own last dump number reads its position without making it look
    // recently seen. A later number here would spare it from the replacement tested below.
    const int if7 = positions.Assign("if7", false, kShown, 1).position;  // dump 1: still known, no change
    const int if3 = positions.Assign("if3", false, kShown, 2).position;
    // The newcomer outranks nobody, yet gets in because a missing link's place is open to it. Last
    // seen in dump 1 against dump 2, if7 goes before if3.
    const auto newcomer = positions.Assign("ppp0", false, kShown, 4);
    EXPECT_EQ(newcomer.position, if7);
    EXPECT_TRUE(newcomer.fresh);
    const auto second = positions.Assign("ppp1", false, kShown, 4);
    EXPECT_EQ(second.position, if3);
    // Every remaining holder was seen in the previous dump, so a third newcomer is left out.
    EXPECT_EQ(positions.Assign("ppp2", false, kShown, 4).position, -1);
}

// 41 links hold every position but loopback's when a new link comes.
struct Displacement {
    const char* what{};
    LinkRank others{};                               // the rank of every holder not named below
    std::vector<std::pair<int, LinkRank>> ranked{};  // holder number and rank
    int absent{};     // a holder missing since the first dump, or -1
    int notYetMet{};  // a holder not yet met in the dump the new link comes in, or -1
    LinkRank newcomer{};
    // The holder whose position the new link takes, or -1 when it finds none.
    int displaced{};
};

// Where several holders are equally fit to give way, the expected one is the earliest: holder 0
// when all are shown, and holder 5 rather than 30 when both are unshown, although 30 is listed
// first.
const Displacement kDisplacements[] = {
    {"a connection takes a shown link's place when every link is shown", kShown, {}, -1, -1, kConnection, 0},
    {"a hidden link gives way first", kShown, {{5, kUnshown}, {20, kHidden}}, -1, -1, kConnection, 20},
    {"then a link down or without an address", kShown, {{30, kUnshown}, {5, kUnshown}}, -1, -1, kConnection, 5},
    {"a shown link takes a hidden link's place", kShown, {{7, kHidden}}, -1, -1, kShown, 7},
    {"a shown link takes no shown link's place", kShown, {}, -1, -1, kShown, -1},
    {"a hidden link takes no shown link's place", kShown, {}, -1, -1, kHidden, -1},
    {"nor another hidden link's", kHidden, {}, -1, -1, kHidden, -1},
    {"a connection takes no connection's place", kConnection, {}, -1, -1, kConnection, -1},
    {"of equal ranks, a link not yet met in the dump gives way first", kHidden, {}, -1, 12, kConnection, 12},
    {"a missing link's place goes before a lower ranked link's", kShown, {{9, kHidden}}, 25, -1, kConnection, 25},
    {"and to any new link", kShown, {}, 25, -1, kHidden, 25},
};

TEST(TcpipLinkPositions, ANewLinkTakesThePlaceOfALinkRankedBelowIt)
{
    // One position stays reserved for loopback, which this test never adds. The holders fill all
    // the others, so the newcomer can get in only by displacing one.
    constexpr int kHolders = tcpip::kPositions - 1;
    const auto name = [](int holder) { return "veth" + std::to_string(holder); };
    for (const Displacement& c : kDisplacements) {
        SCOPED_TRACE(c.what);
        std::vector<LinkRank> ranks(kHolders, c.others);
        for (const auto& [holder, rank] : c.ranked)
            ranks[static_cast<std::size_t>(holder)] = rank;
        platform::LinkPositions positions;
        std::vector<int> held(kHolders);
        for (std::uint64_t dump = 1; dump <= 3; ++dump)
            for (int h = 0; h < kHolders; ++h) {
                // An absent holder is seen in dump 1 alone, so by dump 3 it has missed a whole
                // dump and counts as missing. A holder not yet met was still seen in dump 2, which
                // only puts it first among equals.
                if ((h == c.absent && dump > 1) || (h == c.notYetMet && dump == 3))
                    continue;
                const auto at = static_cast<std::size_t>(h);
                const int position = positions.Assign(name(h), false, ranks[at], dump).position;
                // The first dump fixes each holder's position and the later ones must return the
                // same. The array also turns a holder number from the table into the position
                // expected below.
                if (dump == 1)
                    held[at] = position;
                ASSERT_EQ(position, held[at]);
            }
        const auto newcomer = positions.Assign("ppp0", false, c.newcomer, 3);
        EXPECT_EQ(newcomer.position, c.displaced < 0 ? -1 : held[static_cast<std::size_t>(c.displaced)]);
        EXPECT_EQ(newcomer.fresh, c.displaced >= 0);
        // The next dump: the link that gave way finds no place, the others keep theirs.
        for (int h = 0; h < kHolders; ++h)
            if (h != c.absent) {
                // A displaced link asks again while the holders after it are not yet met in dump
                // 4, and must still get -1. In the first case veth0 asks before veth1 is met, and
                // may not take its place on that ground.
                EXPECT_EQ(positions.Assign(name(h), false, ranks[static_cast<std::size_t>(h)], 4).position,
                          h == c.displaced ? -1 : held[static_cast<std::size_t>(h)])
                    << name(h);
            }
        // A newcomer that got in keeps its position, and one that was turned away is turned away
        // again.
        EXPECT_EQ(positions.Assign("ppp0", false, c.newcomer, 4).position, newcomer.position);
    }
}

// What a link turns out to be once it holds its position counts from then on.
TEST(TcpipLinkPositions, ARankLearntLaterCounts)
{
    platform::LinkPositions positions;
    std::vector<int> held;
    for (int i = 0; i < tcpip::kPositions - 1; ++i)
        held.push_back(positions.Assign("veth" + std::to_string(i), false, kShown, 1).position);
    // The rank is changed by position, not by name. With all 41 holders shown, tun0, itself shown,
    // would get -1; lowering holder 7 to hidden lets it in, within the same dump.
    positions.SetRank(held[7], kHidden);
    EXPECT_EQ(positions.Rank(held[7]), kHidden);
    EXPECT_EQ(positions.Assign("tun0", false, kShown, 1).position, held[7]);
}

// A newcomer turned away while every position is held by a link ranked as high finds a place
// in the same dump once one of them turns out lower, whether the holder learnt it from its
// position or was met again with it.
TEST(TcpipLinkPositions, ANewcomerTurnedAwayFindsAPlaceARankChangeLaterInTheDumpOpened)
{
    for (const bool metAgain : {false, true}) {
        SCOPED_TRACE(metAgain ? "met again" : "learnt later");
        platform::LinkPositions positions;
        std::vector<int> held;
        for (std::uint64_t dump = 1; dump <= 2; ++dump) {
            held.clear();
            for (int i = 0; i < tcpip::kPositions - 1; ++i)
                held.push_back(positions.Assign("veth" + std::to_string(i), false, kShown, dump).position);
        }
        EXPECT_EQ(positions.Assign("tun0", false, kShown, 2).position, -1);
        if (metAgain)
            EXPECT_EQ(positions.Assign("veth12", false, kHidden, 2).position, held[12]);
        else
            positions.SetRank(held[12], kHidden);
        const auto placed = positions.Assign("tun0", false, kShown, 2);
        EXPECT_EQ(placed.position, held[12]);
        EXPECT_TRUE(placed.fresh);
        EXPECT_EQ(positions.Assign("veth12", false, kHidden, 3).position, -1) << "its place went";
        EXPECT_EQ(positions.Assign("tun0", false, kShown, 3).position, held[12]) << "found by its name";
    }
}

struct RankCase {
    bool told{};  // the program named its connections and hidden types
    std::int16_t type{};
    bool live{};  // up with an IPv4 address
    LinkRank rank{};
};

// Type 28 is a connection even when the program named nothing, while 131 becomes one only when
// named, and then even if it is not live. Liveness counts for types on neither list once the
// program has named some: 243 is Shown when live and Unshown when not, whereas an untold ranking
// leaves 6 Shown either way.
const RankCase kRankCases[] = {
    {false, 28, false, kConnection}, {false, 131, true, kShown},      {false, 6, true, kShown},
    {false, 6, false, kShown},       {true, 28, false, kConnection},  {true, 131, false, kConnection},
    {true, 6, true, kHidden},        {true, 71, true, kHidden},       {true, 24, true, kHidden},
    {true, 243, true, kShown},       {true, 243, false, kUnshown},    {true, 1, false, kUnshown},
};

TEST(TcpipLinkRanking, TypesNamedByTheProgramRankLinks)
{
    constexpr std::int16_t kConnections[] = {28, 131};
    constexpr std::int16_t kHiddenTypes[] = {6, 71, 24};
    platform::LinkRanking told;
    told.Set(kConnections, kHiddenTypes);
    // Set is never called on this one, so it gives the ranks that hold before the program names
    // any types.
    const platform::LinkRanking untold;
    for (const RankCase& c : kRankCases)
        EXPECT_EQ((c.told ? told : untold).Of(c.type, c.live), c.rank)
            << "type " << c.type << (c.told ? " told" : " untold") << (c.live ? " live" : "");
}

// Two sightings at one position and the two signs expected of the second. The signs are
// independent: a counter reset moves the epoch without a link change, and a change of state does
// the reverse.
struct HistoryCase {
    const char* what;
    platform::LinkObservation before;
    platform::LinkObservation after;
    bool epochMoves;
    bool linkChanged;
};

// Each observation lists kernel index, flags, operational state and two counters. In the wrap case
// the low 32 bits fall from 0xFFFFFF00 to 0x100, but the full value grows by 0x200, so the epoch
// stays. In the reset case one counter stays at 5000 and the other falls to 12, which is enough to
// move it. A new index moves it even when both counters rose, as from 40 to 9000.
const HistoryCase kHistoryCases[] = {
    {"counters grow", {5, 0x1043, 6, 100, 200}, {5, 0x1043, 6, 300, 900}, false, false},
    {"32-bit wrap of a growing counter",
     {5, 0x1043, 6, 0xFFFF'FF00ULL, 10}, {5, 0x1043, 6, 0x1'0000'0100ULL, 20}, false, false},
    {"link created anew under a new index", {5, 0x1043, 6, 5000, 5000}, {8, 0x1043, 6, 40, 40},
     true, true},
    {"new index with higher counters", {5, 0x1043, 6, 40, 40}, {8, 0x1043, 6, 9000, 9000}, true,
     true},
    {"counters reset under the same index", {5, 0x1043, 6, 5000, 5000}, {5, 0x1043, 6, 5000, 12},
     true, false},
    {"link went down", {5, 0x1043, 6, 100, 100}, {5, 0x1002, 2, 100, 100}, false, true},
    {"operational state alone changed", {5, 0x1043, 5, 100, 100}, {5, 0x1043, 6, 100, 100}, false,
     true},
};

TEST(TcpipLinkHistory, EpochMovesOnlyWhenCountersRestart)
{
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own history, or position 4 would already be known and the first
        // sighting would not count as a change.
        platform::LinkHistory history;
        const auto first = history.Observe(4, c.before, 1);
        EXPECT_TRUE(first.linkChanged) << "a first sighting is a change";
        const auto second = history.Observe(4, c.after, 2);
        // Epochs are compared with each other, not with fixed values: a difference means that
        // counters from before and after must not be subtracted.
        EXPECT_EQ(second.counterEpoch != first.counterEpoch, c.epochMoves);
        EXPECT_EQ(second.linkChanged, c.linkChanged);
    }
}

TEST(TcpipLinkHistory, ForgottenPositionStartsAgain)
{
    platform::LinkHistory history;
    const platform::LinkObservation link{5, 0x1043, 6, 100, 100};
    const auto first = history.Observe(2, link, 1);
    // The link is identical in both observations, so the new epoch and the reported change come
    // from Forget alone.
    history.Forget(2);
    const auto again = history.Observe(2, link, 2);
    EXPECT_NE(again.counterEpoch, first.counterEpoch);
    EXPECT_TRUE(again.linkChanged);
}

TEST(TcpipLinkHistory, PositionOfKnowsOnlyTheLatestDump)
{
    platform::LinkHistory history;
    history.Observe(3, {11, 0, 0, 0, 0}, 1);
    history.Observe(7, {12, 0, 0, 0, 0}, 1);
    // Only index 12 is seen again in dump 2, so a lookup for that dump must pass over the sighting
    // of index 11 at position 3.
    history.Observe(7, {12, 0, 0, 0, 0}, 2);
    EXPECT_EQ(history.PositionOf(12, 2), 7);
    EXPECT_EQ(history.PositionOf(11, 2), -1) << "index 11 was not in dump 2";
    EXPECT_EQ(history.PositionOf(99, 2), -1);
}

} // namespace
