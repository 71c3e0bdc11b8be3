#include "statistics_fixture.h"

#include "platform/tcpip.h"

#include <algorithm>

namespace fixture {

namespace {

Tables served;

void PutU16(char* p, std::uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void PutU32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void WriteLinks(char* table)
{
    namespace f = tcpip::statsfield;
    PutU16(table + tcpip::kStatsCountOffset, static_cast<std::uint16_t>(served.links.size()));
    for (const Link& link : served.links) {
        char* r = table + tcpip::kStatsRecordsOffset + tcpip::kStatsRecordSize * static_cast<std::size_t>(link.position);
        PutU16(r + f::kIndex, static_cast<std::uint16_t>(link.position));
        std::fill_n(r + f::kDescription, f::kDescriptionSize, '\0');
        std::copy_n(link.description.begin(), std::min(link.description.size(), f::kDescriptionSize),
                    r + f::kDescription);
        PutU16(r + f::kInterfaceType, static_cast<std::uint16_t>(link.type));
        PutU16(r + f::kMtu, static_cast<std::uint16_t>(link.mtu));
        PutU32(r + f::kSpeed, link.speed);
        PutU32(r + f::kCounterEpoch, link.epoch);
        PutU32(r + f::kInOctets, link.inOctets);
        PutU32(r + f::kOutOctets, link.outOctets);
    }
}

void WriteAddresses(char* table, int length)
{
    namespace f = tcpip::addressfield;
    const auto room = static_cast<std::size_t>(length - static_cast<int>(tcpip::kAddressEntriesOffset)) /
                      tcpip::kAddressEntrySize;
    const std::size_t written = std::min(served.addresses.size(), room);
    PutU16(table + tcpip::kAddressCountOffset,
           static_cast<std::uint16_t>(served.addressCount.value_or(static_cast<SHORT>(written))));
    for (std::size_t i = 0; i < written; ++i) {
        char* e = table + tcpip::kAddressEntriesOffset + tcpip::kAddressEntrySize * i;
        std::copy(served.addresses[i].address.begin(), served.addresses[i].address.end(), e + f::kAddress);
        PutU16(e + f::kInterfaceIndex, static_cast<std::uint16_t>(served.addresses[i].interfaceIndex));
        PutU32(e + f::kNetmask, 0x00FFFFFF);
        PutU32(e + f::kBroadcast, 0);
    }
}

} // namespace

void Serve(const Tables& tables)
{
    served = tables;
}

int Query(int /*sock*/, int request, char* buffer, int length)
{
    if (request == tcpip::SIOSTATIF) {
        WriteLinks(buffer);
        return served.statsResult;
    }
    WriteAddresses(buffer, length);
    return served.addressResult;
}

} // namespace fixture
