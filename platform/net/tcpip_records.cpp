/*
 * Turns link and address values into table bytes in a buffer the caller owns. Each writer finds
 * its slot from the table's start and the given number, without checking it against the table's
 * size, then stores every field at its own offset. No state is kept between calls, so records,
 * entries and the count can be written in any order.
 */
#include "platform/net/tcpip_records.h"

#include "platform/base/codepage.h"
#include "platform/byte_order.h"
#include "platform/tcpip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

namespace platform {

namespace {

// The description in the code page, cut to the field; a control code, which would break the
// title or the row it is shown in, is shown as '?'.
void StoreDescription(char* field, std::string_view utf8)
{
    // Names and most aliases are ASCII, the same in both: they are copied as they are, so the
    // cycle that writes every record neither allocates nor converts for them.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string converted = ascii ? std::string() : Utf8ToCp850(utf8);
    // Views either the caller's bytes or converted, which therefore has to live until the copy
    // below is done.
    const std::string_view text = ascii ? utf8 : std::string_view(converted);
    const std::size_t length = std::min(text.size(), tcpip::statsfield::kDescriptionSize - 1);
    std::transform(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), field, [](char c) {
        // Through a signed char, code page 850 letters from 0x80 up would be negative, compare
        // below 0x20 and turn into '?'.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F ? '?' : c;
    });
}

std::array<std::byte, 4> Netmask(std::uint8_t prefixLength)
{
    std::array<std::byte, 4> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // Prefix 20 gives 8, 8, 4 and 0 bits for the four bytes, so the shift below yields FF, FF,
        // F0 and 00: 255.255.240.0.
        const int bits = std::clamp(static_cast<int>(prefixLength) - static_cast<int>(8 * i), 0, 8);
        mask[i] = static_cast<std::byte>((0xFF00 >> bits) & 0xFF);
    }
    return mask;
}

} // namespace

void WriteStatsRecord(char* table, int position, const StatsRecord& record)
{
    namespace f = tcpip::statsfield;
    char* r = table + tcpip::kStatsRecordsOffset +
              tcpip::kStatsRecordSize * static_cast<std::size_t>(position);
    // Also supplies the NULs that end the description and the name, as neither copy writes one.
    std::memset(r, 0, tcpip::kStatsRecordSize);
    StoreLe(r + f::kIndex, static_cast<std::uint16_t>(position));
    StoreDescription(r + f::kDescription, record.description);
    StoreLe(r + f::kInterfaceType, static_cast<std::uint16_t>(record.interfaceType));
    StoreLe(r + f::kMtu, static_cast<std::uint16_t>(record.mtu));
    StoreLe(r + f::kMtuWhole, record.mtu);
    constexpr std::uint64_t kWordMax = std::numeric_limits<std::uint32_t>::max();
    // Held before the cast: 10 Gbit/s would otherwise wrap to 1410065408.
    StoreLe(r + f::kSpeed, static_cast<std::uint32_t>(std::min(record.speed, kWordMax)));
    StoreLe(r + f::kSpeedMegabits, static_cast<std::uint32_t>(std::min(record.speed / 1'000'000, kWordMax)));
    StoreLe(r + f::kLinkState, record.noCarrier ? f::kLinkNoCarrier : std::uint8_t{0});
    StoreLe(r + f::kCounterEpoch, record.counterEpoch);
    // The counters wrap instead of being held, so an unsigned 32-bit difference stays right across
    // one wrap.
    StoreLe(r + f::kInOctets, static_cast<std::uint32_t>(record.inOctets));
    StoreLe(r + f::kOutOctets, static_cast<std::uint32_t>(record.outOctets));
    StoreLe(r + f::kInOctetsWhole, record.inOctets);
    StoreLe(r + f::kOutOctetsWhole, record.outOctets);
    std::copy_n(record.name.begin(), std::min(record.name.size(), f::kNameSize - 1), r + f::kName);
}

void WriteAddressEntry(char* table, int entry, const AddressRecord& record)
{
    namespace f = tcpip::addressfield;
    // Unlike a record, an entry is not cleared first; only the four fields below change.
    char* e = table + tcpip::kAddressEntriesOffset +
              tcpip::kAddressEntrySize * static_cast<std::size_t>(entry);
    const auto mask = Netmask(record.prefixLength);
    std::memcpy(e + f::kAddress, record.address.data(), record.address.size());
    StoreLe(e + f::kInterfaceIndex, static_cast<std::uint16_t>(record.position));
    std::memcpy(e + f::kNetmask, mask.data(), mask.size());
    std::memcpy(e + f::kBroadcast, record.broadcast.data(), record.broadcast.size());
}

void WriteTableCount(char* table, int count) { StoreLe(table, static_cast<std::uint16_t>(count)); }

} // namespace platform
