// The usage store: one SQLite database (docs/ARCHITECTURE.md, "Usage store", has its schema)
// holding per link by name its bytes by hour of local time, folded into days after 90 days,
// and the link instance it counted last with that instance's counters then.
#pragma once

#include "platform/usage/order.h"

#include "platform/usage.h"
#include "platform/usage/sqlite_db.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A link to count, and the kernel's index of the instance whose counters these are.
struct CountedLink {
    usage::LinkCounters counters;
    std::int64_t kernelIndex = 0;
};

// A link's bytes in one hour of local time: the hour's start as hours since 1970-01-01 00:00
// of local time, with local time's offset from UTC then.
struct HourTotal {
    std::int64_t hour = 0;
    std::int32_t utcOffset = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    bool operator==(const HourTotal&) const = default;
};

// Hours more than this many days before the day of a write are folded into days.
inline constexpr std::int64_t kDaysKeptByHour = 90;

enum class StoreOutcome {
    Done,
    Busy,    // another connection holds the store's write lock; nothing was changed
    Damaged, // the file is no usage store, or its pages do not hold together
    Failed,  // it cannot be reached or written (reason says why)
};

class UsageStore {
public:
    struct Opening;
    // Opens the store at path to count into it, making it (mode 0600) and its folder (0700)
    // when there is none.
    static Opening OpenForWriting(const std::string& path);
    // Opens the existing store at path to read it; it is not changed.
    static Opening OpenForReading(const std::string& path);

    struct Result {
        StoreOutcome outcome = StoreOutcome::Done;
        std::string reason; // SQLite's words for a failure
        // The allowance marks a committed write found reached and told in the store.
        std::vector<usage::AllowanceNotice> reached;
    };

    // Counts the links in one transaction by the counting rules (platform/usage/
    // counting_rules.h), their bytes going to at's local hour; bootId names the boot whose
    // kernel the indexes and counters are of. The same transaction tells each mark of a link's
    // allowance its month reaches, once a month.
    Result Write(std::string_view bootId, std::span<const CountedLink> links, std::chrono::nanoseconds sampled,
                 usage::WallMoment at);

    // Stores the plan of the link counted as name in one transaction; Failed with the reason
    // when the store has never counted it. The plan is taken as valid (SetUsagePlan checks it).
    Result SetPlan(std::string_view name, const usage::UsagePlan& plan);

    // Every link, by name, with its totals of the local days firstDay to lastDay; nullopt
    // with reason set when the store cannot be read.
    std::optional<std::vector<usage::InterfaceUsage>> Read(std::int64_t firstDay, std::int64_t lastDay,
                                                           std::string& reason);

    // The link's hours still kept by hour, by the moment each began (hours that began together
    // in two zones by their offsets).
    std::vector<HourTotal> Hours(std::string_view name);

private:
    // A counted link's plan as its row holds it, with what was told of its allowance.
    struct Plan {
        std::string_view name;
        int monthStartDay = 1;
        std::uint64_t allowance = 0;
        bool receivedOnly = false;
        std::optional<std::int64_t> toldMonth; // the local day the month told of began on
        int toldPercent = 0;
    };

    UsageStore(SqliteDb db, bool writing);
    bool Prepared() const;
    Result Count(std::string_view bootId, const CountedLink& link, std::chrono::nanoseconds sampled,
                 usage::WallMoment at, std::vector<usage::AllowanceNotice>& reached);
    // Tells, in the store and in reached, the highest mark of the link's allowance that its
    // bytes of today's month reach and that was not told in that month.
    Result TellAllowance(std::int64_t id, const Plan& plan, std::int64_t today,
                         std::vector<usage::AllowanceNotice>& reached);
    Result FoldOldHours(std::int64_t today);
    Result Failure(int code);

    SqliteDb db_;
    // Prepared once, so a write only binds and steps; after db_, so they are finished first.
    std::optional<SqliteStatement> find_, insert_, update_, addHour_, foldDays_, dropHours_, links_, days_, hours_,
        setPlan_, monthUse_, tell_;
    bool writing_ = false;
    // The local day the old hours were last folded up to, so the fold runs once a day.
    std::optional<std::int64_t> foldedDay_;
};

struct UsageStore::Opening {
    std::optional<UsageStore> store;
    StoreOutcome outcome = StoreOutcome::Done;
    std::string reason;
};

} // namespace platform
