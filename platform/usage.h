// Usage that outlives the window: the bytes each link moved, counted from the kernel's counters
// into a store in the user's state folder ("usage.db" in $TARNWICK_STATE_DIR, else in
// $XDG_STATE_HOME/tarnwick, ~/.local/state/tarnwick), by the hour of local time in which they
// were counted. Each write adds exactly what moved since the store's last count of the link, so
// a restart, a killed program or a second copy writing the same store neither loses a byte the
// kernel still knows of nor counts one twice.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace usage {

// A moment of the wall clock, and how far local time was ahead of UTC at it.
struct WallMoment {
    std::int64_t utcSeconds = 0; // since 1970-01-01 00:00 UTC
    std::int32_t utcOffset = 0;  // seconds east of UTC ("+01:00" is 3600)
};

// The hour and the day of local time a moment falls in, counted from 1970-01-01 00:00 of
// local time (a moment before it falls in a negative one).
std::int64_t LocalHour(WallMoment at);
std::int64_t LocalDay(WallMoment at);

// The local day a month that holds day began on, for months that start on startDay (1 to 28):
// startDay of day's calendar month, or of the one before when day comes earlier.
std::int64_t MonthStart(std::int64_t day, int startDay);

// The system's wall clock, in seconds since 1970 UTC.
std::int64_t WallSeconds();
// The offset from UTC of local time at that moment, by the time zone in effect now (TZ, else
// /etc/localtime).
std::int32_t LocalUtcOffset(std::int64_t utcSeconds);

// One link as a statistics record gives it.
struct LinkCounters {
    std::string_view name;        // the kernel's name of the link
    std::string_view description; // its alias, or its name
    std::int16_t type = 0;        // its interface type code (platform/tcpip.h)
    std::uint64_t received = 0;   // the kernel's counters, whole
    std::uint64_t sent = 0;
    // A link of another device (platform/devices.h), counted by its instance there.
    struct DeviceInstance {
        std::int64_t bootMoment = 0; // when the device started, 0 when it tells no uptime
        std::int32_t index = 0;      // the link's interface index on the device
        // The device's uptime at the reading; the wall clock, since 1970, for one that tells none.
        std::chrono::nanoseconds sampled{};
        bool narrow = false; // the device counts in 32 bits, whose wraps the counters carry
    };
    std::optional<DeviceInstance> device{};
};

enum class WriteOutcome {
    Written,
    // Another program held the store: nothing was written, and the next write counts it all.
    Busy,
    // The store could not be written (a full disk, a read-only folder; standard error was told
    // once as the failures began): the next write that succeeds counts what this one missed.
    Failed,
};

// Counts every link in one transaction of the user's store. The counters were read at sampled
// on the boot clock (platform/boot_clock.h), at the wall-clock moment at, whose local hour the
// bytes go to. A link the store has never seen is counted from this moment on; a link without a
// name, or one the kernel no longer has, is left out. A device's link is counted by its own
// instance, its boot moment in place of this machine's boot and its interface index in place of
// the kernel's, and its counters were read at its own sampled. Never waits for another writer.
WriteOutcome RecordUsage(std::span<const LinkCounters> links, std::chrono::nanoseconds sampled, WallMoment at);

// What the user's plan for a link counts against: the day of the month its months start on
// and, when the plan has a cap, the bytes a month may take, received and sent together or, when
// receivedOnly, received alone.
struct UsagePlan {
    int monthStartDay = 1;
    std::optional<std::uint64_t> allowance;
    bool receivedOnly = false;
};

// Stores the plan of the link the store counts as name, in one transaction of the user's store;
// Written once it stands. Never waits for another writer: Busy when one holds the store, and
// nothing changed. Failed, the store left as it was, when the plan cannot be kept as given (a
// month start day outside 1 to 28, which is refused rather than moved to the nearest day the
// plan did not name, or an allowance above 2^63 - 1 bytes), when the store has never counted
// name (no store is made for it), or when the store cannot be written.
WriteOutcome SetUsagePlan(std::string_view name, const UsagePlan& plan);

// A link's use of its allowance this month, as a write found it reaching a mark: 80 % of it, or
// all of it. Each mark is told once a month of the link's plan, whichever copy of the program
// wrote, across restarts; a write that passes both at once tells the higher alone, and a
// changed plan is told its marks anew.
struct AllowanceNotice {
    std::string name;                 // the link's kernel name
    int percent = 0;                  // the mark reached: 80 or 100
    std::uint64_t allowance = 0;      // bytes a month
    std::uint64_t used = 0;           // counted against it this month, received alone when receivedOnly
    bool receivedOnly = false;
    int monthStartDay = 1;            // the day of the month the next month starts on
};

// The oldest allowance notice a write found, not yet taken; the process's, as TakeUsageNotice's.
std::optional<AllowanceNotice> TakeAllowanceNotice();

// The oldest notice, not yet taken, of a damaged store that a write kept aside before it started
// a new one, as standard error was told it ("the usage store /home/me/.local/state/tarnwick/
// usage.db was damaged: ... kept as .../usage.db.damaged-1"). Notices are the process's, whatever
// thread wrote: the thread that shows boxes takes them. nullopt when there is none.
std::optional<std::string> TakeUsageNotice();

// Whether a notice waits for TakeUsageNotice or TakeAllowanceNotice.
bool UsageNoticeWaiting();

// A link's bytes in one day of local time.
struct DayTotal {
    std::int64_t day = 0; // the local date, as days since 1970-01-01
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// What the store holds of one link.
struct InterfaceUsage {
    std::string name;        // the kernel's name, the store's key
    std::string description; // its alias or name when last counted
    std::int16_t type = 0;   // its interface type code when last counted
    WallMoment since;        // when counting began
    int monthStartDay = 1;   // the day of the month its months start on, 1 to 28
    std::optional<std::uint64_t> allowance; // bytes a month, when the user's plan has a cap
    bool receivedOnly = false;              // the allowance counts received bytes alone
    std::vector<DayTotal> days;             // the days asked for that hold bytes, oldest first
};

enum class ReadOutcome {
    Read,
    NoStore,    // nothing has been counted yet
    Unreadable, // the store cannot be opened or read
};

struct UsageReport {
    ReadOutcome outcome = ReadOutcome::NoStore;
    std::string problem;                    // why not Read: the store's path and the reason
    std::vector<InterfaceUsage> interfaces; // by name
};

// Reads the user's store without changing it, while another copy may be writing it: every link
// with its totals of the local days firstDay to lastDay.
UsageReport ReadUsage(std::int64_t firstDay, std::int64_t lastDay);

} // namespace usage
