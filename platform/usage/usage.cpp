// The application's calls of platform/usage.h over the user's store.
#include "platform/usage.h"

#include "platform/base/profile_paths.h"
#include "platform/base/system.h"
#include "platform/usage/boot_id.h"
#include "platform/usage/store_aside.h"
#include "platform/usage/usage_notices.h"
#include "platform/usage/usage_store.h"

#include <net/if.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace usage {

namespace {

using platform::StoreOutcome;
using platform::UsageStore;

constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

std::string StorePath()
{
    return platform::UserStateFolder() + "/usage.db";
}

// The store the program writes, open from its first write to the end of the process.
struct Writer {
    std::mutex mutex;
    std::string path;
    std::optional<UsageStore> store;
    bool failing = false; // the latest write failed, and standard error was told
};

Writer& TheWriter()
{
    static Writer writer;
    return writer;
}

// The writer, locked, with the store the state folder names now: a store of another folder is
// closed.
std::unique_lock<std::mutex> LockedWriter(Writer& writer)
{
    std::unique_lock lock(writer.mutex);
    if (std::string path = StorePath(); path != writer.path) {
        writer.store.reset();
        writer.path = std::move(path);
    }
    return lock;
}

// A damaged store is moved aside, so the next opening makes a new one; false when it could not
// be moved and stays in the way.
bool SetAside(const std::string& path, const std::string& why, std::string& reason)
{
    int error = 0;
    if (const auto aside = platform::KeepStoreAside(path, error)) {
        platform::TellStoreKeptAside(path, why, *aside);
        return true;
    }
    // Another copy of the program moved it a moment ago.
    if (error == ENOENT)
        return true;
    reason = "it is damaged (" + why + ") and cannot be kept aside: " + std::strerror(error);
    return false;
}

// One try at opening the store if it is not open, and at writing into it. A damaged store is
// kept aside on the way, and Damaged comes back for a second try on a new one.
UsageStore::Result TryWrite(Writer& writer, const std::string& bootId, std::span<const platform::CountedLink> links,
                            std::chrono::nanoseconds sampled, WallMoment at)
{
    if (!writer.store) {
        UsageStore::Opening opening = UsageStore::OpenForWriting(writer.path);
        if (opening.outcome == StoreOutcome::Damaged) {
            std::string reason;
            return SetAside(writer.path, opening.reason, reason) ? UsageStore::Result{StoreOutcome::Damaged, {}, {}}
                                                                 : UsageStore::Result{StoreOutcome::Failed, reason, {}};
        }
        if (!opening.store)
            return {opening.outcome, std::move(opening.reason), {}};
        writer.store = std::move(opening.store);
    }
    UsageStore::Result written = writer.store->Write(bootId, links, sampled, at);
    if (written.outcome == StoreOutcome::Damaged) {
        // Closed before it is moved, so its log is checkpointed or left whole beside it.
        writer.store.reset();
        if (!SetAside(writer.path, written.reason, written.reason))
            written.outcome = StoreOutcome::Failed;
    }
    return written;
}

} // namespace

std::int64_t LocalHour(WallMoment at)
{
    return FloorDivide(at.utcSeconds + at.utcOffset, 3600);
}

std::int64_t LocalDay(WallMoment at)
{
    return FloorDivide(LocalHour(at), 24);
}

std::int64_t MonthStart(std::int64_t day, int startDay)
{
    using std::chrono::sys_days;
    const std::chrono::year_month_day date{sys_days{std::chrono::days{day}}};
    std::chrono::year_month month = date.year() / date.month();
    if (static_cast<unsigned>(date.day()) < static_cast<unsigned>(startDay))
        month -= std::chrono::months{1};
    return sys_days{month / std::chrono::day{static_cast<unsigned>(startDay)}}.time_since_epoch().count();
}

std::int64_t WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

std::int32_t LocalUtcOffset(std::int64_t utcSeconds)
{
    // The zone is looked at again each time, so a changed TZ counts from the next write on.
    tzset();
    const time_t moment = static_cast<time_t>(utcSeconds);
    tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

WriteOutcome RecordUsage(std::span<const LinkCounters> links, std::chrono::nanoseconds sampled, WallMoment at)
{
    // The kernel's indexes are looked up now, not each cycle: a link's index is all that tells
    // its instance from one re-created under the same name. One socket asks for all of them.
    std::vector<platform::CountedLink> counted;
    counted.reserve(links.size());
    if (const auto asking = platform::sys::Socket(AF_UNIX, SOCK_DGRAM, 0); asking.Ok()) {
        for (const LinkCounters& link : links) {
            if (link.device) {
                counted.push_back({link, link.device->index});
                continue;
            }
            std::array<char, IF_NAMESIZE> name{};
            if (link.name.empty() || link.name.size() >= name.size())
                continue;
            link.name.copy(name.data(), link.name.size());
            if (const auto index = platform::sys::InterfaceIndex(asking.Value(), name.data()); index.Ok())
                counted.push_back({link, index.Value()});
        }
    }
    const std::string bootId = platform::ReadBootId();

    Writer& writer = TheWriter();
    const auto lock = LockedWriter(writer);
    UsageStore::Result written = TryWrite(writer, bootId, counted, sampled, at);
    if (written.outcome == StoreOutcome::Damaged)
        written = TryWrite(writer, bootId, counted, sampled, at);
    switch (written.outcome) {
    case StoreOutcome::Done:
        writer.failing = false;
        platform::TellAllowancesReached(std::move(written.reached));
        return WriteOutcome::Written;
    case StoreOutcome::Busy:
        return WriteOutcome::Busy;
    case StoreOutcome::Damaged:
    case StoreOutcome::Failed:
        break;
    }
    // Said once as a run of failures begins; the stored counters still stand at the last
    // write that succeeded, so the next one counts everything since.
    if (!writer.failing)
        std::fprintf(stderr, "tarnwick: the usage store %s could not be written: %s\n", writer.path.c_str(),
                     written.reason.c_str());
    writer.failing = true;
    return WriteOutcome::Failed;
}

WriteOutcome SetUsagePlan(std::string_view name, const UsagePlan& plan)
{
    // A month of 28 days or fewer from its start always ends inside the next calendar month.
    if (plan.monthStartDay < 1 || plan.monthStartDay > 28)
        return WriteOutcome::Failed;
    if (plan.allowance && *plan.allowance > std::uint64_t{std::numeric_limits<std::int64_t>::max()})
        return WriteOutcome::Failed;
    Writer& writer = TheWriter();
    const auto lock = LockedWriter(writer);
    if (!writer.store) {
        // A plan names a link the store has counted, so it makes no store of its own.
        if (!platform::sys::Stat(writer.path.c_str()).Ok())
            return WriteOutcome::Failed;
        UsageStore::Opening opening = UsageStore::OpenForWriting(writer.path);
        if (!opening.store)
            return opening.outcome == StoreOutcome::Busy ? WriteOutcome::Busy : WriteOutcome::Failed;
        writer.store = std::move(opening.store);
    }
    switch (writer.store->SetPlan(name, plan).outcome) {
    case StoreOutcome::Done:
        return WriteOutcome::Written;
    case StoreOutcome::Busy:
        return WriteOutcome::Busy;
    case StoreOutcome::Damaged:
        // Closed, so the next count opens it again and keeps it aside.
        writer.store.reset();
        return WriteOutcome::Failed;
    case StoreOutcome::Failed:
        break;
    }
    return WriteOutcome::Failed;
}

std::optional<std::string> TakeUsageNotice()
{
    return platform::TakeStoreNotice();
}

std::optional<AllowanceNotice> TakeAllowanceNotice()
{
    return platform::TakeAllowanceReached();
}

bool UsageNoticeWaiting()
{
    return platform::StoreNoticeWaiting() || platform::AllowanceReachedWaiting();
}

UsageReport ReadUsage(std::int64_t firstDay, std::int64_t lastDay)
{
    const std::string path = StorePath();
    if (const auto found = platform::sys::Stat(path.c_str()); !found.Ok()) {
        if (found.Error() == ENOENT)
            return {ReadOutcome::NoStore, "nothing has been counted yet: there is no usage store " + path, {}};
        return {ReadOutcome::Unreadable, "the usage store " + path + " cannot be read: " + std::strerror(found.Error()),
                {}};
    }
    UsageStore::Opening opening = UsageStore::OpenForReading(path);
    std::string reason = std::move(opening.reason);
    if (opening.store)
        if (auto links = opening.store->Read(firstDay, lastDay, reason))
            return {ReadOutcome::Read, {}, std::move(*links)};
    return {ReadOutcome::Unreadable, "the usage store " + path + " cannot be read: " + reason, {}};
}

} // namespace usage
