// A link's plan in the usage store: the month start day and the allowance it keeps, what it
// refuses and leaves the earlier plan standing for, and a store another program holds.
#include "platform/usage.h"

#include "platform/usage/usage_store.h"
#include "support/temp_dir.h"
#include "usage_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace usage_test;
using usage::UsagePlan;
using usage::WriteOutcome;

// The plan every case starts from, on a link the store has counted.
const UsagePlan kEarlierPlan{5, 1'000, true};

// The top of the signed 64-bit range, 2^63 - 1, held unsigned so that adding 1 is well defined and
// gives the first allowance that is refused.
constexpr std::uint64_t kLargestAllowance = std::numeric_limits<std::int64_t>::max();

// An accepted plan appears again as stored; a refused one has kEarlierPlan there. The refused
// plans all differ from it in allowance and receivedOnly, so even a partly applied refusal would
// show.
struct PlanCase {
    const char* name;
    const char* link; // the name the plan is set for
    UsagePlan plan;
    WriteOutcome expected;
    UsagePlan stored; // what the store holds of "lo" afterwards
    friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }
};

// Reads back through the public report and picks the link by name. An empty result means the
// report has no such link, which is how the cases check that setting a plan added none.
std::optional<UsagePlan> StoredPlan(const std::string& name)
{
    for (const usage::InterfaceUsage& link : usage::ReadUsage(0, 0).interfaces)
        if (link.name == name)
            return UsagePlan{link.monthStartDay, link.allowance, link.receivedOnly};
    return std::nullopt;
}

// The assertion on an empty optional returns from this helper only, before the dereferences below;
// the calling test runs on. Fields are compared one by one, so a failure names the one that
// differs.
void ExpectPlan(const std::optional<UsagePlan>& stored, const UsagePlan& expected)
{
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->monthStartDay, expected.monthStartDay);
    EXPECT_EQ(stored->allowance, expected.allowance);
    EXPECT_EQ(stored->receivedOnly, expected.receivedOnly);
}

class SetUsagePlan : public TempDirTest, public ::testing::WithParamInterface<PlanCase> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The link has to be counted before it can take a plan. This first reading only sets the
        // starting point, so 100 and 50 leave the stored totals at zero.
        ASSERT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
        ASSERT_EQ(usage::SetUsagePlan("lo", kEarlierPlan), WriteOutcome::Written);
    }
};

TEST_P(SetUsagePlan, KeepsAPlanItCanAndLeavesTheEarlierOneForOneItRefuses)
{
    const PlanCase& c = GetParam();
    EXPECT_EQ(usage::SetUsagePlan(c.link, c.plan), c.expected);
    // Looks at "lo" even when the case names "eth0" or an empty name: a refused plan must not land
    // on another link either.
    ExpectPlan(StoredPlan("lo"), c.stored);
    EXPECT_EQ(StoredPlan("eth0"), std::nullopt) << "a plan adds no link";
    EXPECT_EQ(StoredTotals("lo"), (Totals{0, 0})) << "a plan counts nothing";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Plans, SetUsagePlan,
    ::testing::Values(
        PlanCase{"AllowanceOfBothDirections", "lo", {14, 20'000'000'000, false}, WriteOutcome::Written, {14, 20'000'000'000, false}},
        PlanCase{"AllowanceOfReceivedBytes", "lo", {1, 5'000, true}, WriteOutcome::Written, {1, 5'000, true}},
        PlanCase{"NoAllowanceAnyMore", "lo", {5, std::nullopt, false}, WriteOutcome::Written, {5, std::nullopt, false}},
        PlanCase{"AllowanceOfNothing", "lo", {5, 0, false}, WriteOutcome::Written, {5, 0, false}},
        PlanCase{"LatestDayAMonthMayStartOn", "lo", {28, 1'000, true}, WriteOutcome::Written, {28, 1'000, true}},
        PlanCase{"LargestAllowance", "lo", {5, kLargestAllowance, false}, WriteOutcome::Written, {5, kLargestAllowance, false}},
        PlanCase{"DayNoughtIsRefused", "lo", {0, 2'000, false}, WriteOutcome::Failed, kEarlierPlan},
        PlanCase{"DayTwentyNineIsRefused", "lo", {29, 2'000, false}, WriteOutcome::Failed, kEarlierPlan},
        PlanCase{"NegativeDayIsRefused", "lo", {-3, 2'000, false}, WriteOutcome::Failed, kEarlierPlan},
        PlanCase{"AllowanceBeyondTheStoresIntegersIsRefused", "lo", {5, kLargestAllowance + 1, false}, WriteOutcome::Failed, kEarlierPlan},
        PlanCase{"LinkNeverCountedIsRefused", "eth0", {14, 2'000, false}, WriteOutcome::Failed, kEarlierPlan},
        PlanCase{"EmptyNameIsRefused", "", {14, 2'000, false}, WriteOutcome::Failed, kEarlierPlan}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

class UsagePlanStore : public TempDirTest {};

TEST_F(UsagePlanStore, WithoutAStoreIsRefusedAndMakesNone)
{
    EXPECT_EQ(usage::SetUsagePlan("lo", {14, 2'000, false}), WriteOutcome::Failed);
    EXPECT_FALSE(std::filesystem::exists(UsageStoreFile()));
}

TEST_F(UsagePlanStore, IsSetOnAStoreAnEarlierRunCounted)
{
    {
        // The inner scope destroys this store object before the plan is set, so the public call
        // works on what was left in the file.
        auto opening = platform::UsageStore::OpenForWriting(UsageStoreFile());
        ASSERT_TRUE(opening.store.has_value()) << opening.reason;
        const platform::CountedLink lo{Loopback(100, 50), 1};
        ASSERT_EQ(opening.store->Write("boot", {&lo, 1}, Sampled(0), kJanuaryAfternoon).outcome,
                  platform::StoreOutcome::Done);
    }
    EXPECT_EQ(usage::SetUsagePlan("lo", {14, 2'000, false}), WriteOutcome::Written);
    ExpectPlan(StoredPlan("lo"), {14, 2'000, false});
}

TEST_F(UsagePlanStore, AStoreAnotherProgramHoldsIsNotWaitedForAndKeepsTheEarlierPlan)
{
    ASSERT_EQ(CountLoopback(100, 50, 0), WriteOutcome::Written);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(UsageStoreFile().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would put it off until the first
    // write, and the plan would find the store free.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(usage::SetUsagePlan("lo", {14, 2'000, false}), WriteOutcome::Busy);
    // Ends the transaction, which changed nothing, and releases the lock; the second attempt below
    // needs that to succeed.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No plan was set before the busy attempt, so the link still shows the values of a default
    // UsagePlan.
    ExpectPlan(StoredPlan("lo"), {});
    EXPECT_EQ(usage::SetUsagePlan("lo", {14, 2'000, false}), WriteOutcome::Written);
    ExpectPlan(StoredPlan("lo"), {14, 2'000, false});
}

} // namespace
