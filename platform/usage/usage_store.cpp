#include "platform/usage/usage_store.h"

#include "platform/base/system.h"
#include "platform/usage/counting_rules.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// "TRNW" in the file's header tells the program's store from another program's database.
constexpr std::int64_t kApplicationId = 0x54524E57;

// Counters are whole 64-bit counts; SQLite's integers are signed, so a count is stored as the
// signed integer of the same bits and read back the same way.
constexpr std::int64_t AsStored(std::uint64_t count)
{
    return static_cast<std::int64_t>(count);
}

constexpr std::uint64_t AsCount(std::int64_t stored)
{
    return static_cast<std::uint64_t>(stored);
}

// What each version of the store adds to the one before, from an empty file on: a store of
// version n runs the steps from n on, in one transaction, so a new store and an upgraded one
// have the same tables.
constexpr std::array<const char*, 2> kSchemaSteps{R"(
CREATE TABLE interfaces (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    description TEXT NOT NULL,
    type INTEGER NOT NULL,
    since_utc INTEGER NOT NULL,
    since_offset INTEGER NOT NULL,
    boot_id TEXT NOT NULL,
    kernel_index INTEGER NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    sampled INTEGER NOT NULL,
    month_start INTEGER NOT NULL DEFAULT 1 CHECK (month_start BETWEEN 1 AND 28),
    allowance INTEGER CHECK (allowance IS NULL OR allowance >= 0),
    received_only INTEGER NOT NULL DEFAULT 0 CHECK (received_only IN (0, 1))
) STRICT;
CREATE TABLE hours (
    interface INTEGER NOT NULL REFERENCES interfaces (id),
    hour INTEGER NOT NULL,
    utc_offset INTEGER NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    -- The local date; hours before 1970 (a clock never set) are divided downwards too.
    day INTEGER NOT NULL GENERATED ALWAYS AS ((hour - ((hour % 24) + 24) % 24) / 24) VIRTUAL,
    PRIMARY KEY (interface, hour, utc_offset)
) STRICT, WITHOUT ROWID;
CREATE INDEX hours_by_hour ON hours (hour);
CREATE TABLE days (
    interface INTEGER NOT NULL REFERENCES interfaces (id),
    day INTEGER NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    PRIMARY KEY (interface, day)
) STRICT, WITHOUT ROWID;
PRAGMA application_id = 1414680151;
PRAGMA user_version = 1;
)",
// The allowance's marks told this month: told_month is the local day the month they were told
// in began on, told_percent the highest mark told then (0, 80 or 100).
R"(
ALTER TABLE interfaces ADD COLUMN told_month INTEGER;
ALTER TABLE interfaces ADD COLUMN told_percent INTEGER NOT NULL DEFAULT 0 CHECK (told_percent IN (0, 80, 100));
PRAGMA user_version = 2;
)"};
constexpr std::int64_t kSchemaVersion = kSchemaSteps.size();
static_assert(kApplicationId == 1414680151);

constexpr std::string_view kFind =
    "SELECT id, boot_id, kernel_index, received, sent, sampled, month_start, allowance, received_only, told_month, "
    "told_percent FROM interfaces WHERE name = ?1";
constexpr std::string_view kInsert =
    "INSERT INTO interfaces (name, description, type, since_utc, since_offset, boot_id, kernel_index, received, "
    "sent, sampled) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr std::string_view kUpdate = "UPDATE interfaces SET description = ?2, type = ?3, boot_id = ?4, "
                                     "kernel_index = ?5, received = ?6, sent = ?7, sampled = ?8 WHERE id = ?1";
constexpr std::string_view kAddHour =
    "INSERT INTO hours (interface, hour, utc_offset, received, sent) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (interface, hour, utc_offset) DO UPDATE SET received = received + excluded.received, "
    "sent = sent + excluded.sent";
// Hours before the local hour ?1 become days: a late write into an hour already folded (the
// clock set back by months) is added to its day at the next fold.
constexpr std::string_view kFoldDays =
    "INSERT INTO days (interface, day, received, sent) "
    "SELECT interface, day, SUM(received), SUM(sent) FROM hours WHERE hour < ?1 GROUP BY interface, day "
    "ON CONFLICT (interface, day) DO UPDATE SET received = received + excluded.received, "
    "sent = sent + excluded.sent";
constexpr std::string_view kDropHours = "DELETE FROM hours WHERE hour < ?1";
constexpr std::string_view kLinks = "SELECT id, name, description, type, since_utc, since_offset, month_start, "
                                    "allowance, received_only FROM interfaces ORDER BY name";
constexpr std::string_view kDays =
    "SELECT interface, day, SUM(received), SUM(sent) FROM ("
    "SELECT interface, day, received, sent FROM hours WHERE hour >= ?1 * 24 AND hour < (?2 + 1) * 24 "
    "UNION ALL SELECT interface, day, received, sent FROM days WHERE day BETWEEN ?1 AND ?2) "
    "GROUP BY interface, day ORDER BY interface, day";
// A plan that changes has its marks told anew; the same plan stored again keeps what was told.
constexpr std::string_view kSetPlan =
    "UPDATE interfaces SET told_percent = CASE WHEN month_start = ?2 AND allowance IS ?3 AND received_only = ?4 "
    "THEN told_percent ELSE 0 END, month_start = ?2, allowance = ?3, received_only = ?4 WHERE name = ?1";
// A link's bytes of the local days ?2 to ?3.
constexpr std::string_view kMonthUse =
    "SELECT COALESCE(SUM(received), 0), COALESCE(SUM(sent), 0) FROM ("
    "SELECT received, sent FROM hours WHERE interface = ?1 AND hour >= ?2 * 24 AND hour < (?3 + 1) * 24 "
    "UNION ALL SELECT received, sent FROM days WHERE interface = ?1 AND day BETWEEN ?2 AND ?3)";
constexpr std::string_view kTell = "UPDATE interfaces SET told_month = ?2, told_percent = ?3 WHERE id = ?1";
constexpr std::string_view kHours = "SELECT hour, utc_offset, received, sent FROM hours WHERE interface = "
                                    "(SELECT id FROM interfaces WHERE name = ?1) ORDER BY hour * 3600 - utc_offset, utc_offset";

// Runs a statement that returns no rows, leaving it ready to run again.
int Run(SqliteStatement& statement)
{
    const int code = statement.Step();
    statement.Reset();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

StoreOutcome OutcomeOf(int code)
{
    if (IsDamage(code))
        return StoreOutcome::Damaged;
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? StoreOutcome::Busy : StoreOutcome::Failed;
}

UsageStore::Opening Refused(StoreOutcome outcome, std::string reason)
{
    return {std::nullopt, outcome, std::move(reason)};
}

// One integer a pragma or query answers; nullopt, with code set, when it fails.
std::optional<std::int64_t> QueryInteger(SqliteDb& db, std::string_view sql, int& code)
{
    auto statement = db.Prepare(sql);
    if (!statement) {
        code = SQLITE_ERROR;
        return std::nullopt;
    }
    code = statement->Step();
    if (code != SQLITE_ROW)
        return std::nullopt;
    code = SQLITE_OK;
    return statement->Integer(0);
}

// Brings the store to the current version, its bytes kept, in one transaction. Another start may
// be doing the same at this moment: the one that gets the lock does it, the other finds it done.
std::optional<UsageStore::Opening> Upgrade(SqliteDb& db)
{
    int code = db.Execute("BEGIN IMMEDIATE");
    const auto version = code == SQLITE_OK ? QueryInteger(db, "PRAGMA user_version", code) : std::nullopt;
    for (auto step = version.value_or(kSchemaVersion); code == SQLITE_OK && step < kSchemaVersion; ++step)
        code = db.Execute(kSchemaSteps.at(static_cast<std::size_t>(step)));
    if (code == SQLITE_OK)
        code = db.Execute("COMMIT");
    if (code == SQLITE_OK)
        return std::nullopt;
    UsageStore::Opening refused = Refused(OutcomeOf(code), db.ErrorText());
    db.Execute("ROLLBACK");
    return refused;
}

// Makes the store's folder and file for the user alone, as SQLite would make them for anyone
// its umask lets read them; the write-ahead log and its index take the file's mode.
std::optional<std::string> MakeStoreFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (!error)
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        if (error)
            return "its folder cannot be made: " + error.message();
    }
    const auto file = sys::Open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (!file.Ok())
        return std::strerror(file.Error());
    return std::nullopt;
}

// The highest mark of the allowance the bytes reach: 100 for all of it, 80 for four fifths of
// it (rounded up, so a mark is never told early), else 0.
constexpr int MarkReached(std::uint64_t used, std::uint64_t allowance)
{
    if (used >= allowance)
        return 100;
    return used >= allowance - allowance / 5 ? 80 : 0;
}
static_assert(MarkReached(799, 1000) == 0 && MarkReached(800, 1000) == 80 && MarkReached(999, 1000) == 80);
static_assert(MarkReached(5, 7) == 0 && MarkReached(6, 7) == 80 && MarkReached(0, 0) == 100);

std::optional<std::uint64_t> Allowance(std::optional<std::int64_t> stored)
{
    if (!stored)
        return std::nullopt;
    return AsCount(*stored);
}

// What a quick check found, on one line as a notice is: its lines joined, without the line
// that names the database, which is the store's one.
std::string CheckFindings(std::string_view found)
{
    std::string findings;
    while (!found.empty()) {
        const std::size_t end = std::min(found.find('\n'), found.size());
        const std::string_view line = found.substr(0, end);
        found.remove_prefix(std::min(end + 1, found.size()));
        if (line.empty() || line.starts_with("***"))
            continue;
        findings += (findings.empty() ? "" : "; ") + std::string(line);
    }
    return findings;
}

} // namespace

UsageStore::UsageStore(SqliteDb db, bool writing) : db_(std::move(db)), writing_(writing)
{
    links_ = db_.Prepare(kLinks);
    days_ = db_.Prepare(kDays);
    hours_ = db_.Prepare(kHours);
    // A reader may read a store of an earlier version, which only a writer brings up to date.
    if (!writing)
        return;
    find_ = db_.Prepare(kFind);
    insert_ = db_.Prepare(kInsert);
    update_ = db_.Prepare(kUpdate);
    addHour_ = db_.Prepare(kAddHour);
    foldDays_ = db_.Prepare(kFoldDays);
    dropHours_ = db_.Prepare(kDropHours);
    setPlan_ = db_.Prepare(kSetPlan);
    monthUse_ = db_.Prepare(kMonthUse);
    tell_ = db_.Prepare(kTell);
}

UsageStore::Opening UsageStore::OpenForWriting(const std::string& path)
{
    if (auto problem = MakeStoreFile(path))
        return Refused(StoreOutcome::Failed, *problem);
    auto opened = SqliteDb::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (!opened.db)
        return Refused(OutcomeOf(opened.code), opened.error);
    SqliteDb& db = *opened.db;
    const auto refusal = [&db](int code) { return Refused(OutcomeOf(code), db.ErrorText()); };
    // A store another program is writing is never waited for: the write is made again at the
    // next one, so the monitor's cycle never stands still. Synced at the log's checkpoints
    // only: a power cut may lose the latest minutes' writes, never the store.
    if (const int code = db.Execute("PRAGMA busy_timeout = 0; PRAGMA synchronous = NORMAL"); code != SQLITE_OK)
        return refusal(code);
    int code = SQLITE_OK;
    const auto application = QueryInteger(db, "PRAGMA application_id", code);
    const auto version = application ? QueryInteger(db, "PRAGMA user_version", code) : std::nullopt;
    const auto objects = version ? QueryInteger(db, "SELECT count(*) FROM sqlite_schema", code) : std::nullopt;
    if (!objects)
        return refusal(code);
    const bool made = *application == 0 && *version == 0 && *objects == 0;
    if (!made && *application != kApplicationId)
        return Refused(StoreOutcome::Damaged, "it is not a usage store");
    if (*version > kSchemaVersion) {
        // A later version's store is left as it is for that version.
        return Refused(StoreOutcome::Failed, "it was written by a newer version of the program");
    }
    if (!made) {
        // Once a run, before anything is added to pages that may be damaged.
        auto check = db.Prepare("PRAGMA quick_check");
        code = check ? check->Step() : SQLITE_ERROR;
        if (code != SQLITE_ROW)
            return refusal(code);
        if (const std::string found = check->Text(0); found != "ok")
            return Refused(StoreOutcome::Damaged, "its pages do not hold together: " + CheckFindings(found));
    }
    if (*version < kSchemaVersion)
        if (auto refused = Upgrade(db))
            return std::move(*refused);
    // Only once the file is known to be the program's, since the change rewrites its header.
    // The write-ahead log lets `--usage` and other readers read while a copy writes, and a
    // killed writer never leaves a torn store.
    {
        auto mode = db.Prepare("PRAGMA journal_mode = WAL");
        code = mode ? mode->Step() : SQLITE_ERROR;
        if (code != SQLITE_ROW)
            return refusal(code);
        if (mode->Text(0) != "wal")
            return Refused(StoreOutcome::Failed, "it cannot keep a write-ahead log");
    }
    UsageStore store(std::move(db), true);
    if (!store.Prepared())
        return Refused(StoreOutcome::Damaged, "its tables are not those of a usage store");
    return {std::move(store), StoreOutcome::Done, {}};
}

UsageStore::Opening UsageStore::OpenForReading(const std::string& path)
{
    auto opened = SqliteDb::Open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!opened.db)
        return Refused(OutcomeOf(opened.code), opened.error);
    SqliteDb& db = *opened.db;
    int code = SQLITE_OK;
    const auto application = QueryInteger(db, "PRAGMA application_id", code);
    if (!application)
        return Refused(OutcomeOf(code), db.ErrorText());
    if (*application != kApplicationId)
        return Refused(StoreOutcome::Damaged, "it is not a usage store");
    UsageStore store(std::move(db), false);
    if (!store.Prepared())
        return Refused(StoreOutcome::Damaged, "its tables are not those of a usage store");
    return {std::move(store), StoreOutcome::Done, {}};
}

bool UsageStore::Prepared() const
{
    const bool read = links_ && days_ && hours_;
    return read && (!writing_ || (find_ && insert_ && update_ && addHour_ && foldDays_ && dropHours_ && setPlan_ &&
                                  monthUse_ && tell_));
}

UsageStore::Result UsageStore::Failure(int code)
{
    return {OutcomeOf(code), db_.ErrorText(), {}};
}

UsageStore::Result UsageStore::Write(std::string_view bootId, std::span<const CountedLink> links,
                                     std::chrono::nanoseconds sampled, usage::WallMoment at)
{
    // The stored counters are read, compared and replaced under the write lock, so two
    // writers never both add the same bytes, nor both tell the same mark of an allowance.
    const int begun = db_.Execute("BEGIN IMMEDIATE");
    if (begun != SQLITE_OK)
        return Failure(begun);
    const auto abandon = [this](Result result) {
        db_.Execute("ROLLBACK");
        return result;
    };
    std::vector<usage::AllowanceNotice> reached;
    for (const CountedLink& link : links)
        if (Result counted = Count(bootId, link, sampled, at, reached); counted.outcome != StoreOutcome::Done)
            return abandon(std::move(counted));
    const std::int64_t today = usage::LocalDay(at);
    if (foldedDay_ != today)
        if (Result folded = FoldOldHours(today); folded.outcome != StoreOutcome::Done)
            return abandon(std::move(folded));
    if (const int committed = db_.Execute("COMMIT"); committed != SQLITE_OK)
        return abandon(Failure(committed));
    foldedDay_ = today;
    return {StoreOutcome::Done, {}, std::move(reached)};
}

UsageStore::Result UsageStore::Count(std::string_view bootId, const CountedLink& link,
                                     std::chrono::nanoseconds sampled, usage::WallMoment at,
                                     std::vector<usage::AllowanceNotice>& reached)
{
    const usage::LinkCounters& c = link.counters;
    // A device's link is told apart by the device's start, a name no kernel boot id has.
    const std::string deviceBoot = c.device ? "device started " + std::to_string(c.device->bootMoment) : std::string();
    if (c.device) {
        bootId = deviceBoot;
        sampled = c.device->sampled;
    }
    const LinkReading now{bootId, link.kernelIndex, c.received, c.sent, sampled, c.device && c.device->narrow};
    find_->Bind(1, c.name);
    int code = find_->Step();
    if (code == SQLITE_DONE) {
        find_->Reset();
        // A link never seen is counted from now on: what it moved before is not known to be
        // this user's to count.
        insert_->Bind(1, c.name);
        insert_->Bind(2, c.description);
        insert_->Bind(3, std::int64_t{c.type});
        insert_->Bind(4, at.utcSeconds);
        insert_->Bind(5, std::int64_t{at.utcOffset});
        insert_->Bind(6, bootId);
        insert_->Bind(7, link.kernelIndex);
        insert_->Bind(8, AsStored(c.received));
        insert_->Bind(9, AsStored(c.sent));
        insert_->Bind(10, sampled.count());
        code = Run(*insert_);
        return code == SQLITE_OK ? Result{} : Failure(code);
    }
    if (code != SQLITE_ROW) {
        find_->Reset();
        return Failure(code);
    }
    const std::int64_t id = find_->Integer(0);
    const std::string countedBoot = find_->Text(1);
    const LinkReading counted{countedBoot, find_->Integer(2), AsCount(find_->Integer(3)), AsCount(find_->Integer(4)),
                              std::chrono::nanoseconds(find_->Integer(5))};
    const std::optional<std::uint64_t> allowance = Allowance(find_->OptionalInteger(7));
    const Plan plan{c.name, static_cast<int>(find_->Integer(6)), allowance.value_or(0), find_->Integer(8) != 0,
                    find_->OptionalInteger(9), static_cast<int>(find_->Integer(10))};
    find_->Reset();
    const std::optional<AddedBytes> added = BytesAdded(counted, now);
    if (!added)
        return {};
    update_->Bind(1, id);
    update_->Bind(2, c.description);
    update_->Bind(3, std::int64_t{c.type});
    update_->Bind(4, bootId);
    update_->Bind(5, link.kernelIndex);
    update_->Bind(6, AsStored(c.received));
    update_->Bind(7, AsStored(c.sent));
    update_->Bind(8, sampled.count());
    if (code = Run(*update_); code != SQLITE_OK)
        return Failure(code);
    if (added->received != 0 || added->sent != 0) {
        addHour_->Bind(1, id);
        addHour_->Bind(2, usage::LocalHour(at));
        addHour_->Bind(3, std::int64_t{at.utcOffset});
        addHour_->Bind(4, AsStored(added->received));
        addHour_->Bind(5, AsStored(added->sent));
        if (code = Run(*addHour_); code != SQLITE_OK)
            return Failure(code);
    }
    // A link without an allowance costs nothing more: its plan came with the row above.
    if (!allowance)
        return {};
    return TellAllowance(id, plan, usage::LocalDay(at), reached);
}

UsageStore::Result UsageStore::TellAllowance(std::int64_t id, const Plan& plan, std::int64_t today,
                                             std::vector<usage::AllowanceNotice>& reached)
{
    const std::int64_t first = usage::MonthStart(today, plan.monthStartDay);
    monthUse_->Bind(1, id);
    monthUse_->Bind(2, first);
    monthUse_->Bind(3, usage::MonthStart(first + 31, plan.monthStartDay) - 1);
    int code = monthUse_->Step();
    if (code != SQLITE_ROW) {
        monthUse_->Reset();
        return Failure(code);
    }
    const std::uint64_t used =
        AsCount(monthUse_->Integer(0)) + (plan.receivedOnly ? 0 : AsCount(monthUse_->Integer(1)));
    monthUse_->Reset();
    const int mark = MarkReached(used, plan.allowance);
    const int told = plan.toldMonth == first ? plan.toldPercent : 0;
    if (mark <= told)
        return {};
    tell_->Bind(1, id);
    tell_->Bind(2, first);
    tell_->Bind(3, std::int64_t{mark});
    if (code = Run(*tell_); code != SQLITE_OK)
        return Failure(code);
    reached.push_back({std::string(plan.name), mark, plan.allowance, used, plan.receivedOnly, plan.monthStartDay});
    return {};
}

UsageStore::Result UsageStore::FoldOldHours(std::int64_t today)
{
    const std::int64_t firstKept = (today - kDaysKeptByHour) * 24;
    foldDays_->Bind(1, firstKept);
    dropHours_->Bind(1, firstKept);
    int code = Run(*foldDays_);
    if (code == SQLITE_OK)
        code = Run(*dropHours_);
    return code == SQLITE_OK ? Result{} : Failure(code);
}

UsageStore::Result UsageStore::SetPlan(std::string_view name, const usage::UsagePlan& plan)
{
    if (const int begun = db_.Execute("BEGIN IMMEDIATE"); begun != SQLITE_OK)
        return Failure(begun);
    setPlan_->Bind(1, name);
    setPlan_->Bind(2, std::int64_t{plan.monthStartDay});
    if (plan.allowance)
        setPlan_->Bind(3, AsStored(*plan.allowance));
    else
        setPlan_->BindNull(3);
    setPlan_->Bind(4, std::int64_t{plan.receivedOnly});
    int code = Run(*setPlan_);
    Result result;
    if (code != SQLITE_OK)
        result = Failure(code);
    else if (db_.Changes() == 0)
        result = {StoreOutcome::Failed, "it has never counted " + std::string(name), {}};
    else if (code = db_.Execute("COMMIT"); code != SQLITE_OK)
        result = Failure(code);
    if (result.outcome != StoreOutcome::Done)
        db_.Execute("ROLLBACK");
    return result;
}

std::optional<std::vector<usage::InterfaceUsage>> UsageStore::Read(std::int64_t firstDay, std::int64_t lastDay,
                                                                   std::string& reason)
{
    // One read transaction, so the links and their days are of one moment of the store.
    if (const int begun = db_.Execute("BEGIN"); begun != SQLITE_OK) {
        reason = db_.ErrorText();
        return std::nullopt;
    }
    std::vector<usage::InterfaceUsage> links;
    std::map<std::int64_t, std::size_t> byId;
    int code = SQLITE_OK;
    while ((code = links_->Step()) == SQLITE_ROW) {
        byId[links_->Integer(0)] = links.size();
        links.push_back({links_->Text(1), links_->Text(2), static_cast<std::int16_t>(links_->Integer(3)),
                         {links_->Integer(4), static_cast<std::int32_t>(links_->Integer(5))},
                         static_cast<int>(links_->Integer(6)),
                         Allowance(links_->OptionalInteger(7)),
                         links_->Integer(8) != 0,
                         {}});
    }
    links_->Reset();
    if (code == SQLITE_DONE) {
        days_->Bind(1, firstDay);
        days_->Bind(2, lastDay);
        while ((code = days_->Step()) == SQLITE_ROW)
            if (const auto link = byId.find(days_->Integer(0)); link != byId.end())
                links[link->second].days.push_back(
                    {days_->Integer(1), AsCount(days_->Integer(2)), AsCount(days_->Integer(3))});
        days_->Reset();
    }
    if (code != SQLITE_DONE)
        reason = db_.ErrorText();
    db_.Execute("COMMIT");
    if (code != SQLITE_DONE)
        return std::nullopt;
    return links;
}

std::vector<HourTotal> UsageStore::Hours(std::string_view name)
{
    std::vector<HourTotal> hours;
    hours_->Bind(1, name);
    while (hours_->Step() == SQLITE_ROW)
        hours.push_back({hours_->Integer(0), static_cast<std::int32_t>(hours_->Integer(1)), AsCount(hours_->Integer(2)),
                         AsCount(hours_->Integer(3))});
    hours_->Reset();
    return hours;
}

} // namespace platform
