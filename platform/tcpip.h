// The TCP/IP stack's socket calls as the monitor uses them: one socket held by the monitor
// thread, and two statistics requests that fill packed little-endian tables in the caller's
// buffers. Every multi-byte field is little-endian except IPv4 addresses, which are in network
// order; records are byte-packed, so fields are read with LoadLe (platform/byte_order.h), never
// by casting.
//
// The monitor thread owns the socket and both buffers; a socket is meant for one thread, but
// concurrent calls on it are serialised rather than undefined.
#pragma once

// The C library spells AF_INET as a macro, which would turn tcpip::AF_INET into nonsense.
#ifdef AF_INET
#error "platform/tcpip.h must not share a translation unit with the C library's socket headers"
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tcpip {

inline constexpr int AF_INET = 2;
inline constexpr int SOCK_STREAM = 1;

inline constexpr int SIOSTATIF = 0x6E30;
inline constexpr int SIOSTATAT = 0x6E31;

// Interface positions 0-41; the stack's table has exactly this many records.
inline constexpr int kPositions = 42;
// Loopback always has this position.
inline constexpr int kLoopbackPosition = 9;

// InterfaceStatsTable: a count, then one record per position (record k at 2 + 111 * k).
inline constexpr std::size_t kStatsTableSize = 4664;
inline constexpr std::size_t kStatsCountOffset = 0;
inline constexpr std::size_t kStatsRecordsOffset = 2;
inline constexpr std::size_t kStatsRecordSize = 111;
static_assert(kStatsRecordsOffset + kPositions * kStatsRecordSize == kStatsTableSize);

// Interface type codes of the records (kInterfaceType), after the MIB-II numbering. These are
// the codes the monitor tells apart; every other link has its own standard code (token ring
// 9, ...), or kIfTypeOther when none fits.
inline constexpr std::int16_t kIfTypeOther = 1;
inline constexpr std::int16_t kIfTypeEthernet = 6;
inline constexpr std::int16_t kIfTypeLoopback = 24;
inline constexpr std::int16_t kIfTypeDialup = 28;    // PPP and SLIP links
inline constexpr std::int16_t kIfTypeWifi = 71;      // IEEE 802.11 radios, stations included
inline constexpr std::int16_t kIfTypeTunnel = 131;   // tun, WireGuard, IP-in-IP and the like
inline constexpr std::int16_t kIfTypeCellular = 243; // modems carrying raw IP

// Fields of an InterfaceStatsEntry, as offsets into the record.
namespace statsfield {
inline constexpr std::size_t kIndex = 0;           // int16: the record's position
inline constexpr std::size_t kDescription = 2;     // NUL-terminated code page 850 text
inline constexpr std::size_t kDescriptionSize = 45;
inline constexpr std::size_t kInterfaceType = 47;  // int16: interface type code
inline constexpr std::size_t kMtu = 49;            // int16: the MTU's low 16 bits
// uint32: the speed in millions of bits per second, for links faster than kSpeed can say.
inline constexpr std::size_t kSpeedMegabits = 51;
// uint8: kLinkNoCarrier for a link set up whose carrier is gone or whose operational state is
// down (a tun device its client let go, a cable pulled); 0 for every other link, so a record
// of the old layout reads as a link that can carry traffic.
inline constexpr std::size_t kLinkState = 55;
inline constexpr std::uint8_t kLinkNoCarrier = 1;
// uint32: bits per second, 0 when unknown, 2^32 - 1 for any speed from 4.29 Gb/s up (the
// whole figure is kSpeedMegabits').
inline constexpr std::size_t kSpeed = 59;
// uint32: changes whenever the position's counters started again from zero (the link was
// created anew or its counters went backwards), and only then; a plain 32-bit wrap of the
// octet counters leaves it as it was.
inline constexpr std::size_t kCounterEpoch = 63;
// uint32: the low 32 bits of the octet counters below, for readers of the old layout; they
// wrap every 4 GiB, which a busy link passes within seconds.
inline constexpr std::size_t kInOctets = 67;       // uint32: received octets, wrapping
inline constexpr std::size_t kOutOctets = 71;      // uint32: sent octets, wrapping
// uint32: the whole MTU; links such as loopback (65536) have MTUs the 16-bit field cannot hold.
inline constexpr std::size_t kMtuWhole = 75;
// uint64: the kernel's octet counters, whole.
inline constexpr std::size_t kInOctetsWhole = 79;  // received octets
inline constexpr std::size_t kOutOctetsWhole = 87; // sent octets
// The kernel's own name of the link ("eth0", "wlp2s0"), NUL-terminated, its bytes as the
// kernel gives them; the description may be an alias instead.
inline constexpr std::size_t kName = 95;
inline constexpr std::size_t kNameSize = 16;
static_assert(kName + kNameSize == kStatsRecordSize);
} // namespace statsfield

// AddressTable: a count, then 14-byte entries. The buffer the monitor keeps holds 42 entries;
// a request writes no more entries than the length it announces holds.
inline constexpr std::size_t kAddressCountOffset = 0;
inline constexpr std::size_t kAddressEntriesOffset = 2;
inline constexpr std::size_t kAddressEntrySize = 14;
inline constexpr std::size_t kAddressBufferSize = 590;
inline constexpr int kAddressRequestLength = 512;
static_assert(kAddressEntriesOffset + kPositions * kAddressEntrySize == kAddressBufferSize);

namespace addressfield {
inline constexpr std::size_t kAddress = 0;         // 4 bytes, network order
inline constexpr std::size_t kInterfaceIndex = 4;  // int16: the interface's position
inline constexpr std::size_t kNetmask = 6;         // 4 bytes, network order
inline constexpr std::size_t kBroadcast = 10;      // 4 bytes, network order, 0 when none
} // namespace addressfield

inline const char* StatsRecord(const char* table, int position)
{
    return table + kStatsRecordsOffset + kStatsRecordSize * static_cast<std::size_t>(position);
}

inline const char* AddressEntry(const char* table, int entry)
{
    return table + kAddressEntriesOffset + kAddressEntrySize * static_cast<std::size_t>(entry);
}

// Opens the statistics socket; only AF_INET, SOCK_STREAM, 0 is accepted. -1 on failure.
int socket(int domain, int type, int protocol);

// SIOSTATIF fills an InterfaceStatsTable (length at least 4664); SIOSTATAT fills an
// AddressTable with as many entries as length allows (at most 42). Returns 0, or -1 when the
// socket, request or length is not valid or the stack's answer was incomplete; on failure the
// buffer may hold a partial answer.
int os2_ioctl(int sock, int request, char* buffer, int length);

// Tells the socket which links need a position most when they outnumber the positions, by the
// interface type codes of their records: links of a connection type first, then links of types
// not hidden that are up with an IPv4 address, then those down or without one, then links of a
// hidden type. A link that finds no position free, nor one left by a link gone, takes the
// position of a link ranked below it, the lowest ranked first; and when the addresses outnumber
// the room of SIOSTATAT's table, those of the higher ranked links are listed. Until this is
// called, dial-up links (kIfTypeDialup) are the only connections and every other link ranks
// alike. Counts from the next SIOSTATIF on. 0, or -1 for a socket that is not open.
int RankInterfaceTypes(int sock, std::span<const std::int16_t> connections, std::span<const std::int16_t> hidden);

// Tells the socket which links the program leaves out by name, whatever their type: names as
// the kernel gives them, or ending in '*' for every name that begins so (platform/name_pattern.h).
// They rank below every other link, as a hidden type does. Counts from the next SIOSTATIF on.
// 0, or -1 for a socket that is not open.
int HideInterfaceNames(int sock, std::span<const std::string_view> patterns);

// Closes the socket. 0, or -1 for a socket that is not open.
int soclose(int sock);

} // namespace tcpip
