/*
 * Checks, byte by byte, the tables the platform layer fills for the tcpip interface: one of link
 * statistics and one of addresses. Each test starts from a table filled with a marker byte, has a
 * platform writer put records into it, finds them again through the tcpip accessors and reads the
 * fields at their named offsets. Writer and offsets are thus held to one layout, and bytes that
 * still show the marker prove what was left alone. The last test offers a table writer more
 * addresses than it has room for, where the rank decides which stay.
 */
#include "platform/net/address_table.h"
#include "platform/net/tcpip_records.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// 0xAA rather than zero, so that a field the writer skipped or a missing string terminator shows
// up instead of passing for a written zero.
std::vector<char> FilledTable(std::size_t size) { return std::vector<char>(size, '\xAA'); }

// A record and what its narrowed or converted fields must read back as. The fields that hold a
// value whole have no expectation here: the test compares them with the record itself.
struct StatsCase {
    const char* what;
    platform::StatsRecord record;
    std::int16_t type;
    std::int16_t mtu;
    std::uint32_t inOctets;
    std::uint32_t outOctets;
    std::string description;
};

// The narrow expectations are the low bits of the input: 5,270,110,390 less 2^32 leaves
// 975,143,094, and an MTU of 40000 read as 16 signed bits is -25536. Descriptions come in as UTF-8
// and are stored in the code page with one byte for an accented letter, so 36 plain characters and
// ten accents are cut to 36 + 8 = 44 bytes.
const StatsCase kStatsCases[] = {
    {"plain ethernet", {6, "eth0", 1500, 1'000'000'000, 1, 1234, 5678, "eth0"}, 6, 1500, 1234, 5678, "eth0"},
    {"an alias describes, the name stays the kernel's",
     {71, "Caf\xC3\xA9 uplink", 1500, 0, 1, 0, 0, "wl\xC3\xA9p2s0"}, 71, 1500, 0, 0, "Caf\x82 uplink"},
    {"a name of the kernel's 15 bytes whole", {6, "x", 1500, 0, 1, 0, 0, "abcdefghijklmno"}, 6, 1500, 0, 0, "x"},
    {"counters keep their low 32 bits",
     {28, "ppp0", 1500, 0, 2, 0x1'0000'0010ULL, 0xFFFF'FFFF'FFFF'FFFFULL, "ppp0"}, 28, 1500, 0x10,
     0xFFFF'FFFF, "ppp0"},
    {"counters past 2^32 and 2^40", {6, "eth0", 1500, 0, 1, 0x123'4567'89ABULL, 5'270'110'390ULL, "eth0"}, 6, 1500,
     0x4567'89AB, 975'143'094, "eth0"},
    {"MTU of 32768 and more reads negative", {131, "tun0", 40000, 0, 3, 0, 0, "tun0"}, 131,
     static_cast<std::int16_t>(40000 - 65536), 0, 0, "tun0"},
    {"MTU keeps its low 16 bits", {24, "lo", 65536, 0, 1, 0, 0, "lo"}, 24, 0, 0, 0, "lo"},
    {"type code above 0x7fff reads negative", {static_cast<std::int16_t>(0x8001), "x", 1, 0, 1, 0, 0, "x"},
     static_cast<std::int16_t>(0x8001), 1, 0, 0, "x"},
    {"long description cut to 44 characters",
     {6, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 1500, 0, 1, 0, 0, "eth0"}, 6, 1500, 0, 0,
     "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqr"},
    {"accents in the code page, other characters stood in for, controls '?'",
     {6, "na\u00efve caf\u00e9 \u00fcmlaut \u20ac\u202e\u4e2d\t", 1500, 0, 1, 0, 0, "eth0"}, 6, 1500, 0, 0,
     "na\x8Bve caf\x82 \x81mlaut EUR?" "?" "?"},
    {"cut to 44 characters of the code page, not bytes of UTF-8",
     {6, "abcdefghijklmnopqrstuvwxyz0123456789\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 1500, 0,
      1, 0, 0, "eth0"},
     6, 1500, 0, 0, "abcdefghijklmnopqrstuvwxyz0123456789\x82\x82\x82\x82\x82\x82\x82\x82"},
};

TEST(TcpipRecords, StatsRecordFieldsReadBackAtTheirOffsets)
{
    namespace f = tcpip::statsfield;
    for (const StatsCase& c : kStatsCases) {
        SCOPED_TRACE(c.what);
        auto table = FilledTable(tcpip::kStatsTableSize);
        // The slot number is also stored in the record as its index, which is why 17 is expected
        // back below.
        platform::WriteStatsRecord(table.data(), 17, c.record);
        const char* r = tcpip::StatsRecord(table.data(), 17);
        EXPECT_EQ(LoadLe<std::int16_t>(r + f::kIndex), 17);
        EXPECT_EQ(LoadLe<std::int16_t>(r + f::kInterfaceType), c.type);
        EXPECT_EQ(LoadLe<std::int16_t>(r + f::kMtu), c.mtu);
        // Keeps what the 16-bit field loses: an MTU of 65536 reads 0 there and 65536 here.
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kMtuWhole), c.record.mtu);
        // A direct comparison holds because the speeds of these cases fit 32 bits; kSpeedCases
        // covers the larger ones.
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kSpeed), c.record.speed);
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kCounterEpoch), c.record.counterEpoch);
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kInOctets), c.inOctets);
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kOutOctets), c.outOctets);
        EXPECT_EQ(LoadLe<std::uint64_t>(r + f::kInOctetsWhole), c.record.inOctets);
        EXPECT_EQ(LoadLe<std::uint64_t>(r + f::kOutOctetsWhole), c.record.outOctets);
        // Reading up to the terminator also proves that one was written: without it the string
        // would run on into the fill.
        EXPECT_EQ(std::string(r + f::kDescription), c.description);
        // The name is compared with the record's own bytes, since it is not converted to the code
        // page as the description is.
        EXPECT_EQ(std::string(r + f::kName), c.record.name);
    }
}

TEST(TcpipRecords, StatsRecordTouchesOnlyItsOwnBytes)
{
    auto table = FilledTable(tcpip::kStatsTableSize);
    platform::WriteStatsRecord(table.data(), 41, {6, "eth0", 1500, 0, 1, 0, 0, "eth0"});
    platform::WriteStatsRecord(table.data(), 0, {6, "eth1", 1500, 0, 1, 0, 0, "eth1"});
    const char* first = tcpip::StatsRecord(table.data(), 0);
    const char* last = tcpip::StatsRecord(table.data(), 41);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char* p = table.data() + i;
        const bool written = (p >= first && p < first + tcpip::kStatsRecordSize) ||
                             (p >= last && p < last + tcpip::kStatsRecordSize);
        if (!written) {
            // ASSERT stops at the first stray byte, where EXPECT would report each byte of a
            // misplaced record.
            ASSERT_EQ(table[i], '\xAA') << "byte " << i;
        }
    }
    // The unread fields of a rewritten record hold no stale bytes.
    EXPECT_EQ(LoadLe<std::uint32_t>(last + 51), 0u);
    // Fill left behind would read as 0xAAAAAAAA, so zero shows that the writer clears these bytes.
    EXPECT_EQ(LoadLe<std::uint32_t>(last + 55), 0u);
    EXPECT_EQ(LoadLe<std::uint32_t>(last + 107), 0u);
}

// A speed in bits per second and how the two speed fields of the record must show it.
struct SpeedCase {
    std::uint64_t speed;
    std::uint32_t word;     // the old field
    // Cut, not rounded: 4,294,967,295 gives 4294, and 28,800 gives 0.
    std::uint32_t megabits; // the whole figure
};

// The old field says what it can and holds at its top for more, as its readers expect; the
// whole figure stands beside it.
const SpeedCase kSpeedCases[] = {
    {0, 0, 0},
    {28'800, 28'800, 0},
    {1'000'000'000, 1'000'000'000, 1000},
    {4'294'967'295, 4'294'967'295, 4294},
    {10'000'000'000, 4'294'967'295, 10'000},
    {400'000'000'000, 4'294'967'295, 400'000},
};

TEST(TcpipRecords, SpeedWholeBesideTheOldField)
{
    namespace f = tcpip::statsfield;
    for (const SpeedCase& c : kSpeedCases) {
        auto table = FilledTable(tcpip::kStatsTableSize);
        platform::WriteStatsRecord(table.data(), 3, {6, "eth0", 1500, c.speed, 1, 0, 0, "eth0"});
        const char* r = tcpip::StatsRecord(table.data(), 3);
        // Wrapping would turn 10,000,000,000 into 1,410,065,408, a believable but false speed; the
        // field must stay at 4,294,967,295 instead.
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kSpeed), c.word) << c.speed;
        EXPECT_EQ(LoadLe<std::uint32_t>(r + f::kSpeedMegabits), c.megabits) << c.speed;
    }
}

TEST(TcpipRecords, LinkStateTellsALostCarrier)
{
    namespace f = tcpip::statsfield;
    auto table = FilledTable(tcpip::kStatsTableSize);
    // noCarrier is not given, so the first check also covers its default.
    platform::StatsRecord record{131, "tun0", 1500, 0, 1, 0, 0, "tun0"};
    platform::WriteStatsRecord(table.data(), 5, record);
    EXPECT_EQ(static_cast<std::uint8_t>(tcpip::StatsRecord(table.data(), 5)[f::kLinkState]), 0);
    record.noCarrier = true;
    // The same slot is written again, so the state must follow the record of the latest write.
    platform::WriteStatsRecord(table.data(), 5, record);
    EXPECT_EQ(static_cast<std::uint8_t>(tcpip::StatsRecord(table.data(), 5)[f::kLinkState]), f::kLinkNoCarrier);
}

TEST(TcpipRecords, AddressEntryCarriesNetworkOrderAndPosition)
{
    namespace f = tcpip::addressfield;
    struct Case {
        std::uint8_t prefix;
        std::array<unsigned char, 4> mask;
    };
    // The mask is worked out from the prefix: 20 bits are two full bytes and the top four bits of
    // the third, 240. Prefixes 0 and 32 are the ends of the range, where shifting a 32-bit word by
    // its full width would be undefined.
    const Case cases[] = {{0, {0, 0, 0, 0}},       {8, {255, 0, 0, 0}},
                          {20, {255, 255, 240, 0}}, {30, {255, 255, 255, 252}},
                          {32, {255, 255, 255, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.prefix));
        auto table = FilledTable(tcpip::kAddressBufferSize);
        const platform::AddressRecord record{
            {std::byte{10}, std::byte{1}, std::byte{2}, std::byte{3}}, 9, c.prefix,
            {std::byte{10}, std::byte{1}, std::byte{2}, std::byte{255}}};
        platform::WriteAddressEntry(table.data(), 5, record);
        // The count is written apart from the entries: slot 5 is the sixth, so the count that
        // covers it is 6.
        platform::WriteTableCount(table.data(), 6);
        const char* e = tcpip::AddressEntry(table.data(), 5);
        EXPECT_EQ(LoadLe<std::int16_t>(table.data() + tcpip::kAddressCountOffset), 6);
        // The length is given because an address is four raw bytes without a terminator, and a
        // mask may hold zero bytes.
        EXPECT_EQ(std::string(e + f::kAddress, 4), std::string("\x0A\x01\x02\x03", 4));
        EXPECT_EQ(LoadLe<std::int16_t>(e + f::kInterfaceIndex), 9);
        EXPECT_EQ(std::string(e + f::kNetmask, 4),
                  std::string(reinterpret_cast<const char*>(c.mask.data()), 4));
        EXPECT_EQ(std::string(e + f::kBroadcast, 4), std::string("\x0A\x01\x02\xFF", 4));
        EXPECT_EQ(e[tcpip::kAddressEntrySize], '\xAA') << "the next entry is left alone";
    }
}

using platform::LinkRank;
constexpr LinkRank kConnection = LinkRank::Connection;
constexpr LinkRank kShown = LinkRank::Shown;
constexpr LinkRank kHidden = LinkRank::Hidden;

// The ranks offered to a table with a given room, and the positions in that offer which must
// remain.
struct CrowdedCase {
    const char* what{};
    int room{};
    std::vector<LinkRank> ranks{};  // of the addresses offered, in order
    std::vector<int> listed{};      // which of them the table lists, in order
};

// In the case with room for three, offers 0 to 2 fill the table; offer 3 pushes out hidden 2, the
// later of the two hidden ones, and offer 4 pushes out hidden 0. That leaves 1, 3, 4, still in the
// order offered.
const CrowdedCase kCrowdedCases[] = {
    {"room for all", 5, {kShown, kHidden, kShown}, {0, 1, 2}},
    {"the later ones of a rank are left out", 2, {kShown, kShown, kShown}, {0, 1}},
    {"the last listed of the lowest rank gives way", 3, {kHidden, kShown, kHidden, kShown, kConnection}, {1, 3, 4}},
    {"a lower rank takes no place", 2, {kConnection, kShown, kHidden}, {0, 1}},
    {"an equal rank takes no place", 1, {kConnection, kConnection}, {0}},
    {"one entry of room", 1, {kHidden, kShown, kConnection}, {2}},
    {"no room", 0, {kConnection}, {}},
};

TEST(TcpipRecords, CrowdedAddressTableKeepsTheHigherRankedInOrder)
{
    for (const CrowdedCase& c : kCrowdedCases) {
        SCOPED_TRACE(c.what);
        auto table = FilledTable(tcpip::kAddressBufferSize);
        platform::AddressTableWriter writer(table.data(), c.room);
        for (std::size_t i = 0; i < c.ranks.size(); ++i) {
            // The position goes into both the last address byte and the interface index, so that
            // each listed entry tells which offer it came from.
            const std::array address{std::byte{10}, std::byte{0}, std::byte{0}, static_cast<std::byte>(i)};
            writer.Add({address, static_cast<int>(i), 24, {}}, c.ranks[i]);
        }
        std::vector<int> listed;
        for (int entry = 0; entry < writer.Count(); ++entry) {
            const char* e = tcpip::AddressEntry(table.data(), entry);
            listed.push_back(LoadLe<std::int16_t>(e + tcpip::addressfield::kInterfaceIndex));
            // Both marks must name the same offer; an entry only partly moved when another gave
            // way would mix two.
            EXPECT_EQ(static_cast<unsigned char>(e[tcpip::addressfield::kAddress + 3]), listed.back());
        }
        EXPECT_EQ(listed, c.listed);
        // The first byte after the last entry there is room for. With no room this is the first
        // entry itself, so not even that may be touched.
        const auto past = table.begin() + (tcpip::AddressEntry(table.data(), c.room) - table.data());
        EXPECT_TRUE(std::all_of(past, table.end(), [](char b) { return b == '\xAA'; }))
            << "bytes past the room were written";
    }
}

} // namespace
