// Writing the records of the stack's two statistics tables in their packed little-endian form.
#pragma once

#include "platform/net/order.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

struct StatsRecord {
    std::int16_t interfaceType = 0;
    std::string_view description;  // UTF-8 from the kernel
    std::uint32_t mtu = 0;
    std::uint64_t speed = 0;  // bits per second, whole
    std::uint32_t counterEpoch = 0;
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    std::string_view name;  // the kernel's name, at most 15 bytes
    bool noCarrier = false; // set up, but it cannot carry traffic
};

// Rewrites all 111 bytes of the record at position of an InterfaceStatsTable: the fields the
// monitor reads, the position as the record's index, zero everywhere else. The MTU and the
// counters are written whole and, for readers of the old layout, cut to their low 16 and 32
// bits; the speed in whole megabits and, in the old field, in bits held at 2^32 - 1 above it; the description in code page 850 (platform/base/codepage.h), its first 44 characters,
// control codes shown as '?'; the name as it is, for finding the link again.
void WriteStatsRecord(char* table, int position, const StatsRecord& record);

struct AddressRecord {
    std::array<std::byte, 4> address{};    // network order
    int position = 0;
    std::uint8_t prefixLength = 0;
    std::array<std::byte, 4> broadcast{};  // network order
};

// Writes entry number entry of an AddressTable; the netmask comes from the prefix length.
void WriteAddressEntry(char* table, int entry, const AddressRecord& record);

void WriteTableCount(char* table, int count);

} // namespace platform
