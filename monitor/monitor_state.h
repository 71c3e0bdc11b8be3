// What the MonitorThread keeps from one cycle to the next. It lives on the thread's own stack,
// in fixed arrays so a cycle allocates nothing; no other thread sees it.
#pragma once

#include "monitor/interface_kind.h"
#include "monitor/interface_table.h"
#include "monitor/rate.h"
#include "platform/tcpip.h"

#include <array>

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
};
