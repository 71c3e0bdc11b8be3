// The connections that came and went while the notices were on, from the monitor's cycle to
// the window's thread, which tells them as desktop notices.
#pragma once

#include "platform/pmtypes.h"
#include "platform/tcpip.h"

#include <array>
#include <cstdint>
#include <optional>

struct ConnectionChange {
    bool up = false;
    std::array<char, tcpip::statsfield::kDescriptionSize + 1> name{}; // the row's description
    std::array<BYTE, 4> address{};
    // Of one that went: how long it was up ("at least" when it was up already when the monitor
    // first looked), and the bytes it moved each way in that time.
    std::int64_t seconds = 0;
    bool atLeast = false;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const ConnectionChange&) const = default;
};

// Kept for the window's thread, oldest first; any thread may queue and take.
void QueueConnectionChange(const ConnectionChange& change);
std::optional<ConnectionChange> TakeConnectionChange();
