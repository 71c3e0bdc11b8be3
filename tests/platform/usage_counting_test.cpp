// The counting rules: what a write adds of a link's counters against the instance the store
// counted last, with one writer and with two, and across a program killed between its writes.
#include "platform/usage.h"

#include "platform/usage/boot_id.h"
#include "platform/usage/usage_store.h"
#include "support/temp_dir.h"
#include "usage_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace usage_test;
using platform::CountedLink;
using platform::StoreOutcome;
using platform::UsageStore;

// One write of one link "ppp0": by which of two connections, of which boot and kernel index,
// with what counters, read when on the boot clock (seconds).
struct Reading {
    int writer;
    const char* boot;
    std::int64_t index;
    std::uint64_t received;
    std::uint64_t sent;
    std::int64_t second;
};

struct CountingCase {
    const char* name;
    std::vector<Reading> readings;
    Totals expected; // what the store holds after the last reading
    friend void PrintTo(const CountingCase& c, std::ostream* os) { *os << c.name; }
};

class CountingRules : public TempDirTest, public ::testing::WithParamInterface<CountingCase> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (auto& writer : writers_) {
            UsageStore::Opening opening = UsageStore::OpenForWriting(UsageStoreFile());
            ASSERT_TRUE(opening.store.has_value()) << opening.reason;
            writer = std::move(opening.store);
        }
    }

    StoreOutcome Write(const Reading& r)
    {
        const CountedLink link{{"ppp0", "Dial-up", 28, r.received, r.sent}, r.index};
        return writers_.at(static_cast<std::size_t>(r.writer))
            ->Write(r.boot, {&link, 1}, Sampled(r.second), MinutesLater(kJanuaryAfternoon, r.second / 60))
            .outcome;
    }

    std::optional<usage::InterfaceUsage> Link()
    {
        std::string reason;
        const auto links = writers_[0]->Read(-1'000'000, 1'000'000, reason);
        if (!links || links->size() != 1)
            return std::nullopt;
        return links->front();
    }

    std::optional<Totals> Stored()
    {
        const auto link = Link();
        if (!link)
            return std::nullopt;
        Totals totals;
        for (const usage::DayTotal& day : link->days) {
            totals.received += day.received;
            totals.sent += day.sent;
        }
        return totals;
    }

private:
    std::array<std::optional<UsageStore>, 2> writers_;
};

TEST_P(CountingRules, AddWhatTheKernelCountedSinceTheLastCountOnce)
{
    for (const Reading& reading : GetParam().readings)
        ASSERT_EQ(Write(reading), StoreOutcome::Done);
    EXPECT_EQ(Stored(), GetParam().expected);
    // Counting began with the first reading, whatever came after.
    const auto link = Link();
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->since.utcSeconds, MinutesLater(kJanuaryAfternoon, GetParam().readings.front().second / 60).utcSeconds);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Readings, CountingRules, ::testing::Values(
    CountingCase{"UnknownNameCountsFromNow", {{0, "boot-a", 3, 5000, 700, 60}}, {0, 0}},
    CountingCase{"SameLinkAddsTheDifference", {{0, "boot-a", 3, 100, 10, 60}, {0, "boot-a", 3, 250, 40, 120}}, {150, 30}},
    CountingCase{"SameCountersAddNothing", {{0, "boot-a", 3, 100, 10, 60}, {0, "boot-a", 3, 100, 10, 120}}, {0, 0}},
    CountingCase{"ReCreatedLinkAddsItsWholeCounters",
                 {{0, "boot-a", 3, 100, 10, 60}, {0, "boot-a", 7, 20, 5, 120}}, {20, 5}},
    CountingCase{"RebootAddsTheWholeCounters",
                 {{0, "boot-a", 3, 9000, 900, 6000}, {0, "boot-b", 3, 30, 3, 60}}, {30, 3}},
    CountingCase{"CountersLowerOnTheSameLinkAddTheNewOnesWhole",
                 {{0, "boot-a", 3, 1000, 100, 60}, {0, "boot-a", 3, 400, 100, 120}}, {400, 100}},
    CountingCase{"SentLowerAloneStartsBothAgain",
                 {{0, "boot-a", 3, 1000, 100, 60}, {0, "boot-a", 3, 1500, 40, 120}}, {1500, 40}},
    CountingCase{"CountingGoesOnAfterARestartOfTheCounters",
                 {{0, "boot-a", 3, 1000, 100, 60}, {0, "boot-a", 3, 40, 4, 120}, {0, "boot-a", 3, 90, 9, 180}}, {90, 9}},
    CountingCase{"ASecondWriterCountsWhatTheFirstHasNot",
                 {{0, "boot-a", 3, 100, 10, 60}, {1, "boot-a", 3, 150, 15, 120}, {0, "boot-a", 3, 200, 20, 180},
                  {1, "boot-a", 3, 260, 26, 240}}, {160, 16}},
    CountingCase{"AnOlderReadingWrittenLaterIsDropped",
                 {{0, "boot-a", 3, 100, 10, 60}, {1, "boot-a", 3, 300, 30, 180}, {0, "boot-a", 3, 200, 20, 120},
                  {0, "boot-a", 3, 400, 40, 240}}, {300, 30}},
    CountingCase{"AnOlderReadingOfTheLinkBeforeARecreationIsDropped",
                 {{0, "boot-a", 3, 100, 10, 60}, {1, "boot-a", 7, 50, 5, 180}, {0, "boot-a", 3, 200, 20, 120}}, {50, 5}},
    CountingCase{"ReadingsOfAnotherBootAreNotOrderedByTheClock",
                 {{0, "boot-a", 3, 100, 10, 6000}, {1, "boot-b", 3, 50, 5, 60}, {0, "boot-b", 3, 80, 8, 120}}, {80, 8}},
    CountingCase{"WholeCountersBeyondSignedRange",
                 {{0, "boot-a", 3, 0xFFFF'FFFF'FFFF'0000, 1, 60}, {0, "boot-a", 3, 0xFFFF'FFFF'FFFF'FFFF, 2, 120}},
                 {0xFFFF, 1}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

// Counters and their reading times that one process or another takes in turn: each reading
// is later and higher than every one before it, whichever process took it.
struct SharedCounter {
    std::atomic<std::uint64_t> next{1};
    std::atomic<int> written{0};
    std::atomic<bool> go{false}; // the writers start together, so their writes interleave
};

class CountingProcesses : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        void* shared = ::mmap(nullptr, sizeof(SharedCounter), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        counter_ = std::construct_at(static_cast<SharedCounter*>(shared));
    }
    void TearDown() override
    {
        std::destroy_at(counter_);
        ::munmap(counter_, sizeof(SharedCounter));
        TempDirTest::TearDown();
    }

    static constexpr std::uint64_t kReceivedPerStep = 1500;
    static constexpr std::uint64_t kSentPerStep = 40;

    // Counts loopback at reading step of the shared counter.
    static usage::WriteOutcome CountStep(std::uint64_t step)
    {
        const usage::LinkCounters links[] = {Loopback(step * kReceivedPerStep, step * kSentPerStep)};
        return usage::RecordUsage(links, std::chrono::nanoseconds(step), kJanuaryAfternoon);
    }

    // A child that counts the shared counter's readings, steps of them, as fast as it can.
    pid_t StartWriter(int steps)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            while (!counter_->go.load()) {
            }
            for (int i = 0; i < steps || steps < 0; ++i)
                if (CountStep(counter_->next.fetch_add(1)) == usage::WriteOutcome::Written)
                    counter_->written.fetch_add(1);
            std::_Exit(0);
        }
        return child;
    }

    static bool EndedWell(pid_t child)
    {
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    SharedCounter* counter_ = nullptr;
};

// Two programs counting one link into one store at once: however their writes and readings
// interleave, and whichever of them finds the store busy, the totals are what the counters
// moved between the first count and the last.
TEST_F(CountingProcesses, TwoWritersAtOnceCountEachByteOnce)
{
    ASSERT_EQ(CountStep(0), usage::WriteOutcome::Written);
    const pid_t first = StartWriter(1000);
    const pid_t second = StartWriter(1000);
    counter_->go = true;
    ASSERT_TRUE(EndedWell(first));
    ASSERT_TRUE(EndedWell(second));
    EXPECT_GT(counter_->written.load(), 0);
    const std::uint64_t last = counter_->next.load();
    ASSERT_EQ(CountStep(last), usage::WriteOutcome::Written);
    EXPECT_EQ(StoredTotals("lo"), (Totals{last * kReceivedPerStep, last * kSentPerStep}));
}

// A program killed at any moment of its writes, and started again later: the store is whole,
// and the next start counts everything the kernel counted meanwhile, exactly.
TEST_F(CountingProcesses, AKilledWriterLosesNothingTheNextStartCounts)
{
    ASSERT_EQ(CountStep(0), usage::WriteOutcome::Written);
    const pid_t writer = StartWriter(-1);
    counter_->go = true;
    while (counter_->written.load() < 50)
        ::usleep(1000);
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The kernel counted on while no program ran.
    const std::uint64_t restart = counter_->next.load() + 1000;
    ASSERT_EQ(CountStep(restart), usage::WriteOutcome::Written);
    EXPECT_EQ(StoredTotals("lo"), (Totals{restart * kReceivedPerStep, restart * kSentPerStep}));
    EXPECT_FALSE(std::filesystem::exists(UsageStoreFile().string() + ".damaged-1"));
}

// The public call counts each link by the kernel's index of the link the name has now and by
// the boot the machine is in: a reboot, played by another boot id, counts the whole counters.
using PublicCounting = TempDirTest;

TEST_F(PublicCounting, AnotherBootIdCountsTheWholeCounters)
{
    const std::filesystem::path bootId = Dir() / "boot_id";
    WriteFile(bootId, "0d7e2c5a-1111-4e0b-9d3c-5f1a2b3c4d5e\n");
    platform::SetBootIdFile(bootId.string());
    ASSERT_EQ(CountLoopback(5000, 500, 600), usage::WriteOutcome::Written);
    ASSERT_EQ(CountLoopback(6000, 600, 660), usage::WriteOutcome::Written);
    WriteFile(bootId, "8a1f9e3b-2222-4c6d-8e7f-0a1b2c3d4e5f\n");
    // Early in the new boot: its clock stands below the last boot's reading.
    ASSERT_EQ(CountLoopback(70, 7, 30), usage::WriteOutcome::Written);
    platform::SetBootIdFile({});
    EXPECT_EQ(StoredTotals("lo"), (Totals{1070, 107}));
}

TEST_F(PublicCounting, ALinkTheKernelDoesNotHaveIsLeftOut)
{
    const usage::LinkCounters links[] = {{"tarnwick-gone0", "gone", 6, 100, 10}, {"", "", 6, 100, 10}, Loopback(1, 1)};
    ASSERT_EQ(usage::RecordUsage(links, Sampled(60), kJanuaryAfternoon), usage::WriteOutcome::Written);
    const usage::UsageReport report = usage::ReadUsage(0, 1);
    ASSERT_EQ(report.interfaces.size(), 1u);
    EXPECT_EQ(report.interfaces[0].name, "lo");
}

} // namespace
