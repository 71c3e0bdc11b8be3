// What the MonitorThread keeps from one cycle to the next. It lives on the thread's own stack,
// in fixed arrays so a cycle allocates nothing; no other thread sees it.
#pragma once

#include "monitor/interface_kind.h"
#include "monitor/interface_table.h"
#include "monitor/rate.h"
#include "platform/devices.h"
#include "platform/tcpip.h"
#include "state/hidden_links.h"

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>

// When the monitor counts the links into the usage store: at the first cycle that read the
// counters, then at most once a minute and at each turn of the local hour, and once more as the
// monitor ends when a cycle read them since the last write.
struct UsageSchedule {
    bool written = false;                   // a write was made, whatever its outcome
    std::chrono::nanoseconds lastWrite{};   // the sample the latest write counted
    std::int64_t nextHourTurn = 0;          // the wall-clock second the next local hour begins
    std::chrono::nanoseconds latestSample{}; // the latest cycle's whole answer
    bool unwritten = false;                 // latestSample is newer than the latest write
};

struct ConnectionStart {
    std::array<BYTE, 4> address{};
    std::uint64_t inOctets = 0;
    std::uint64_t outOctets = 0;
};

struct MonitorState {
    int sock = -1;
    // Filled by the two statistics requests and never cleared between cycles: a record a
    // request does not rewrite keeps its old bytes.
    std::array<char, tcpip::kStatsTableSize> stats{};
    std::array<char, tcpip::kAddressBufferSize> addresses{};
    std::array<RateFigures, kMaxInterfaces> figures{};
    LONG lastShownIndex = 0;     // slot of the last entry displayed; kept when none is
    LONG prevLastShownIndex = 0; // lastShownIndex at the end of the previous cycle
    TypeText typeText{};
    bool queryFailing = false;   // the latest query failed and was reported
    bool queried = false;        // a cycle read the tables: the links of the next are newcomers
    // The slots that were connections at the end of the latest cycle that read the tables: a
    // dial-up link shown and able to carry traffic. A slot new to them came up as one.
    std::bitset<kMaxInterfaces> connections{};
    // Of each connection, when it came up (wall-clock seconds) and whether it was up already
    // when the monitor first looked.
    std::array<std::int64_t, kMaxInterfaces> connectedSince{};
    std::bitset<kMaxInterfaces> connectedAtLeast{};
    // Of each connection, what the notice of its going tells beside its record: its address
    // and its counters when it came (0 for a link new to the monitor, whose counters it moved).
    std::array<ConnectionStart, kMaxInterfaces> connectionStarts{};
    // The links the user hid, as the latest copy of the program's list had them.
    HiddenNames hidden{};
    ULONG hiddenGeneration = 0;
    bool eachWayShown = false;   // the rate texts show each way apart
    UsageSchedule usage{};
    // The devices' latest answers, copied at the start of each cycle, and which of them were
    // answering when their rows were last written.
    std::array<devices::LinkAnswer, devices::kMaxDeviceLinks> deviceAnswers{};
    std::size_t deviceCount = 0;
    std::bitset<devices::kMaxDeviceLinks> deviceAnswering;
};
