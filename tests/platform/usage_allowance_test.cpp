// A link's allowance in the usage store: the marks at 80 % and at all of it, told once each a
// month of the link's plan whichever copy writes and across a reopening of the store, told anew
// for a changed plan; and a store of the first version brought up to date with its bytes kept.
#include "platform/usage.h"

#include "platform/usage/boot_id.h"
#include "platform/usage/usage_store.h"
#include "support/temp_dir.h"
#include "usage_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace usage_test;
using usage::AllowanceNotice;
using usage::WriteOutcome;

constexpr std::int64_t kDay = 86'400;

// The marks told, as "percent:used" each.
std::vector<std::string> Told()
{
    std::vector<std::string> told;
    while (const std::optional<AllowanceNotice> notice = usage::TakeAllowanceNotice())
        told.push_back(std::to_string(notice->percent) + ":" + std::to_string(notice->used));
    return told;
}

using Marks = std::vector<std::string>;

class UsageAllowance : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_EQ(CountLoopback(0, 0, 0), WriteOutcome::Written);
    }

    // The process's store closed and opened again at its next write, as a new start finds it.
    void Reopen()
    {
        ::setenv("TARNWICK_STATE_DIR", (Dir() / "elsewhere").c_str(), 1);
        EXPECT_EQ(usage::SetUsagePlan("lo", {}), WriteOutcome::Failed) << "no store there";
        ::setenv("TARNWICK_STATE_DIR", UsageStoreFile().parent_path().c_str(), 1);
    }
};

// 3 Jan 2027 in a month from the 14th, which ends on 13 Jan; the next begins 11 days later.
TEST_F(UsageAllowance, TellsEachMarkOnceAMonthAcrossAReopeningAndAgainTheNextMonth)
{
    ASSERT_EQ(usage::SetUsagePlan("lo", {14, 1000, false}), WriteOutcome::Written);
    EXPECT_FALSE(usage::UsageNoticeWaiting());
    ASSERT_EQ(CountLoopback(500, 200, 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    ASSERT_EQ(CountLoopback(600, 250, 120), WriteOutcome::Written);
    EXPECT_TRUE(usage::UsageNoticeWaiting());
    const std::optional<AllowanceNotice> notice = usage::TakeAllowanceNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->name, "lo");
    EXPECT_EQ(notice->percent, 80);
    EXPECT_EQ(notice->allowance, 1000u);
    EXPECT_EQ(notice->used, 850u);
    EXPECT_FALSE(notice->receivedOnly);
    EXPECT_EQ(notice->monthStartDay, 14);
    EXPECT_FALSE(usage::UsageNoticeWaiting());

    ASSERT_EQ(CountLoopback(650, 250, 180), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    ASSERT_EQ(CountLoopback(700, 300, 240), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"100:1000"});
    ASSERT_EQ(CountLoopback(800, 300, 300), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});

    Reopen();
    ASSERT_EQ(CountLoopback(900, 300, 360), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{}) << "what was told is the store's";

    // 14 Jan: a new month, whose bytes start from nothing.
    ASSERT_EQ(CountLoopback(1000, 300, 11 * kDay), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    ASSERT_EQ(CountLoopback(1500, 550, 11 * kDay + 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"80:850"});
}

TEST_F(UsageAllowance, AWriteThatPassesBothMarksTellsTheHigherAlone)
{
    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1000, false}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(1100, 100, 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"100:1200"});
    ASSERT_EQ(CountLoopback(1200, 100, 120), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
}

TEST_F(UsageAllowance, OfReceivedBytesCountsThemAlone)
{
    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1000, true}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(700, 5000, 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    ASSERT_EQ(CountLoopback(800, 9000, 120), WriteOutcome::Written);
    const std::optional<AllowanceNotice> notice = usage::TakeAllowanceNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->used, 800u);
    EXPECT_TRUE(notice->receivedOnly);
}

TEST_F(UsageAllowance, AChangedPlanIsToldItsMarksAnewAndTheSamePlanIsNot)
{
    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1000, false}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(800, 50, 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"80:850"});

    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1000, false}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(810, 50, 120), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{}) << "the plan stored again";

    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 2000, false}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(820, 50, 180), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    ASSERT_EQ(CountLoopback(1600, 50, 240), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"80:1650"});

    // Nothing moved since: the lower allowance is reached all the same.
    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1500, false}), WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(1600, 50, 300), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{"100:1650"});
}

TEST_F(UsageAllowance, ALinkWithoutOneIsToldNothing)
{
    ASSERT_EQ(CountLoopback(1'000'000, 1'000'000, 60), WriteOutcome::Written);
    EXPECT_EQ(Told(), Marks{});
    EXPECT_FALSE(usage::UsageNoticeWaiting());
}

// Two copies of the program writing the same store: the mark is told by the one whose write
// reached it, and not again by the other.
TEST_F(UsageAllowance, TwoCopiesTellAMarkOnce)
{
    ASSERT_EQ(usage::SetUsagePlan("lo", {1, 1000, false}), WriteOutcome::Written);
    std::vector<platform::UsageStore> copies;
    for (int i = 0; i < 2; ++i) {
        platform::UsageStore::Opening opening = platform::UsageStore::OpenForWriting(UsageStoreFile());
        ASSERT_TRUE(opening.store.has_value()) << opening.reason;
        copies.push_back(std::move(*opening.store));
    }
    const std::string boot = platform::ReadBootId();
    const auto write = [&](platform::UsageStore& copy, std::uint64_t received, std::int64_t second) {
        const platform::CountedLink lo{Loopback(received, 0), 1};
        return copy.Write(boot, {&lo, 1}, Sampled(second), MinutesLater(kJanuaryAfternoon, second / 60));
    };
    // The store counted lo as index 1 of this boot; loopback is index 1.
    const platform::UsageStore::Result first = write(copies[0], 850, 60);
    ASSERT_EQ(first.outcome, platform::StoreOutcome::Done);
    ASSERT_EQ(first.reached.size(), 1u);
    EXPECT_EQ(first.reached[0].percent, 80);
    const platform::UsageStore::Result second = write(copies[1], 900, 120);
    ASSERT_EQ(second.outcome, platform::StoreOutcome::Done);
    EXPECT_TRUE(second.reached.empty());
    EXPECT_EQ(write(copies[1], 1000, 180).reached.size(), 1u);
    EXPECT_TRUE(write(copies[0], 1100, 240).reached.empty());
}

// The first version's tables as its stores hold them, with a link counted on 3 Jan 2027.
constexpr const char* kFirstVersionStore = R"(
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
INSERT INTO interfaces (name, description, type, since_utc, since_offset, boot_id, kernel_index, received, sent,
                        sampled, month_start, allowance, received_only)
    VALUES ('lo', 'lo', 24, 1798981380, 3600, 'BOOT', 1, 5000, 700, 1000000000, 14, 4000, 0);
INSERT INTO hours (interface, hour, utc_offset, received, sent) VALUES (1, 499717, 3600, 3000, 400);
INSERT INTO days (interface, day, received, sent) VALUES (1, 20700, 9, 1);
)";

std::string Query(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string text = "<failed>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

class FirstVersionStore : public TempDirTest {};

TEST_F(FirstVersionStore, IsReadAsItIsAndBroughtUpToDateByTheNextWriteWithItsBytesKept)
{
    std::filesystem::create_directories(UsageStoreFile().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(UsageStoreFile().c_str(), &db), SQLITE_OK);
    std::string store = kFirstVersionStore;
    store.replace(store.find("BOOT"), 4, platform::ReadBootId());
    ASSERT_EQ(sqlite3_exec(db, store.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(StoredTotals("lo"), (Totals{3009, 401})) << "a reader reads the first version";
    EXPECT_EQ(Query(db, "PRAGMA user_version"), "1") << "and leaves it as it is";

    // 3 Jan 14:05: the stored counters go on, and the plan with them.
    const usage::LinkCounters lo[] = {Loopback(5200, 750)};
    ASSERT_EQ(usage::RecordUsage(lo, Sampled(1002), MinutesLater(kJanuaryAfternoon, 2)), WriteOutcome::Written);
    EXPECT_EQ(Query(db, "PRAGMA user_version"), "2");
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(StoredTotals("lo"), (Totals{3209, 451}));
    const usage::UsageReport report = usage::ReadUsage(0, 30'000);
    ASSERT_EQ(report.interfaces.size(), 1u);
    EXPECT_EQ(report.interfaces[0].monthStartDay, 14);
    EXPECT_EQ(report.interfaces[0].allowance, 4000u);
    EXPECT_EQ(report.interfaces[0].since.utcSeconds, kJanuaryAfternoon.utcSeconds);
    // This month from 14 Dec holds the hour counted on 3 Jan and this write: 3650 of 4000.
    const std::optional<AllowanceNotice> notice = usage::TakeAllowanceNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->percent, 80);
    EXPECT_EQ(notice->used, 3650u);
    sqlite3_close(db);
}

} // namespace
