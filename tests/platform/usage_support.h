// What the usage store's tests share: the links they count, the moments they count at, and the
// totals the store holds afterwards.
#pragma once

#include "platform/usage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace usage_test {

// 2027-01-03 14:03:00 in Berlin (+01:00).
inline constexpr usage::WallMoment kJanuaryAfternoon{1'798'981'380, 3600};

inline usage::WallMoment MinutesLater(usage::WallMoment at, std::int64_t minutes)
{
    return {at.utcSeconds + 60 * minutes, at.utcOffset};
}

inline std::chrono::nanoseconds Sampled(std::int64_t seconds)
{
    return std::chrono::seconds(seconds);
}

// Loopback, the one link every network namespace has, with the counters given.
inline usage::LinkCounters Loopback(std::uint64_t received, std::uint64_t sent)
{
    return {"lo", "lo", 24, received, sent};
}

inline usage::WriteOutcome CountLoopback(std::uint64_t received, std::uint64_t sent, std::int64_t second)
{
    const usage::LinkCounters links[] = {Loopback(received, sent)};
    return usage::RecordUsage(links, Sampled(second), MinutesLater(kJanuaryAfternoon, second / 60));
}

struct Totals {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    bool operator==(const Totals&) const = default;
    friend void PrintTo(const Totals& t, std::ostream* os) { *os << "{" << t.received << ", " << t.sent << "}"; }
};

// Every byte the user's store holds of the link, whenever it was counted; nullopt when the store
// cannot be read or does not know the link.
inline std::optional<Totals> StoredTotals(const std::string& name)
{
    const usage::UsageReport report = usage::ReadUsage(-1'000'000, 1'000'000);
    for (const usage::InterfaceUsage& link : report.interfaces) {
        if (link.name != name)
            continue;
        Totals totals;
        for (const usage::DayTotal& day : link.days) {
            totals.received += day.received;
            totals.sent += day.sent;
        }
        return totals;
    }
    return std::nullopt;
}

} // namespace usage_test
