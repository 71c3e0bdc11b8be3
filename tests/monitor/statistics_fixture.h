// Byte-table fixtures for the monitor: links and addresses written into the two tables the way
// the stack lays them out, served through a stand-in for the statistics request, and the times
// of the answers through a stand-in for the clock.
#pragma once

#include "monitor/monitor_cycle.h"
#include "platform/pmtypes.h"
#include "platform/usage.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

using Ip = std::array<BYTE, 4>;

inline constexpr SHORT kEthernet = 6;
inline constexpr SHORT kLoopback = 24;
inline constexpr SHORT kDialup = 28;
inline constexpr SHORT kInjoy = 51;
inline constexpr SHORT kWifi = 71;
inline constexpr SHORT kTunnel = 131;
inline constexpr SHORT kCellular = 243;

struct Link {
    int position;
    SHORT type;
    std::string description; // written with its NUL when it fits the field
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
    ULONG epoch = 1;
    ULONG mtu = 1500;
    ULONG speed = 28800;
    std::string name{}; // the kernel's name, written with its NUL
    ULONG speedMegabits = 0; // the whole speed, 0 in a record of the old layout
    bool noCarrier = false;  // set up, its carrier gone
};

struct Address {
    int interfaceIndex;
    Ip address;
};

struct Tables {
    std::vector<Link> links;
    std::vector<Address> addresses;
    int statsResult = 0;
    int addressResult = 0;
    std::optional<SHORT> addressCount{};// the count field, when it is not the entries' number
    // How long after the previous statistics request this one is answered, failed or not.
    std::chrono::nanoseconds elapsed = std::chrono::seconds(1);
};

// What the next requests answer. Set it only while no cycle runs.
void Serve(const Tables& tables);

// Shaped as tcpip::os2_ioctl. Like the stack, it rewrites only the records of the links it
// serves and no more address entries than the announced length holds; each statistics request
// moves the clock on by the served tables' elapsed time.
int Query(int sock, int request, char* buffer, int length);

// Shaped as platform::BootTime: the time of the latest statistics answer.
std::chrono::nanoseconds Clock();

// The usage store as the cycle writes it: each write recorded, the wall clock moving on with
// the statistics answers' times, local time a set offset ahead of UTC.
struct UsageLink {
    std::string name;
    std::string description;
    SHORT type = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    bool operator==(const UsageLink&) const = default;
};

struct UsageWrite {
    std::vector<UsageLink> links;
    std::chrono::nanoseconds sampled{};
    usage::WallMoment at{};
};

// Forgets the writes; the wall clock reads utcSeconds at the latest statistics answer, local
// time offset ahead of it, and no notice waits.
void ResetUsage(std::int64_t utcSeconds = 1'798'966'805, std::int32_t offset = 3600);
// Whether a write leaves a notice of a damaged store waiting.
void SetUsageNotice(bool waiting);
std::vector<UsageWrite> UsageWrites();
UsageInputs Usage();

} // namespace fixture
