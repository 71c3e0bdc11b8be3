// Rates as the cycle computes them: bytes over the time between samples whatever the interval
// or the cycles between, 64-bit counters and restarts, interfaces with two addresses and the
// reset of the last-displayed slot.
#include "recording_frame.h"

#include "state/settings.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr Ip kIpA{10, 0, 0, 1};
constexpr Ip kIpB{10, 0, 2, 1};

Tables OneTunnel(std::uint64_t in, std::uint64_t out, ULONG epoch = 1)
{
    return {{{2, kTunnel, "tun", in, out, epoch}}, {{2, kIpA}}};
}

// A link that carries a steady 257,000 bytes a second whenever the machine is awake.
constexpr std::uint64_t kReceivedPerSecond = 200'000;
constexpr std::uint64_t kSentPerSecond = 57'000;
constexpr double kSteadyRate = kReceivedPerSecond + kSentPerSecond;

enum class Answer {
    Counters,  // the statistics as they stand
    Failure,   // the statistics request fails
    Restarted, // the link was made anew since the previous request: counters from 0, new epoch
};

struct RateStep {
    std::chrono::seconds elapsed; // since the previous request, however long the sleep was
    LONG interval = 1;            // the interval setting while the cycle runs
    Answer answer = Answer::Counters;
    std::chrono::seconds asleep{}; // of the elapsed time, suspended: nothing moves
    const char* rateText = nullptr; // the row's rate text after the cycle, where checked
};

struct RateScenario {
    const char* name;
    std::vector<RateStep> steps;

    friend void PrintTo(const RateScenario& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kSteadyText = "251 KiB/s, Max 251 KiB/s";

const RateScenario kScenarios[] = {
    // The sleep before a cycle is the interval that was set before it.
    {"IntervalOneToTen",
     {{1s}, {1s}, {.elapsed = 1s, .interval = 10, .rateText = kSteadyText},
      {.elapsed = 10s, .interval = 10, .rateText = kSteadyText}}},
    {"IntervalTenToOne",
     {{10s, 10}, {10s, 10}, {.elapsed = 10s, .interval = 1, .rateText = kSteadyText},
      {.elapsed = 1s, .interval = 1, .rateText = kSteadyText}}},
    {"FailedCycle", {{1s}, {1s}, {.elapsed = 1s, .answer = Answer::Failure}, {.elapsed = 1s, .rateText = kSteadyText}}},
    {"StoppedTenSeconds", {{1s}, {1s}, {.elapsed = 10s, .rateText = kSteadyText}, {1s}}},
    {"Suspended",
     {{1s}, {1s}, {.elapsed = 3601s, .asleep = 3600s, .rateText = "71 B/s, Max 251 KiB/s"},
      {.elapsed = 1s, .rateText = kSteadyText}}},
    {"CountersRestarted",
     {{1s}, {1s}, {.elapsed = 1s, .answer = Answer::Restarted, .rateText = "0 B/s, Max 0 B/s"},
      {.elapsed = 1s, .rateText = kSteadyText}}},
};

class MonitorRateOverTime : public MonitorTest, public ::testing::WithParamInterface<RateScenario> {};

// Every rate is the bytes moved between two samples over the time between them, so the maximum
// never stands above a rate that really happened.
TEST_P(MonitorRateOverTime, IsTheBytesMovedOverTheTimeBetweenSamples)
{
    // The counters start just below 2^32, so the traffic takes them past it.
    std::uint64_t received = 0xFFFF'0000;
    std::uint64_t sent = 0xFFF0'0000;
    ULONG epoch = 1;
    std::chrono::seconds now{};
    // The latest answered sample, and the figures a true measurement gives.
    bool sampled = false;
    std::uint64_t sampledIn = 0;
    std::uint64_t sampledOut = 0;
    std::chrono::seconds sampledAt{};
    double expectedRate = 0;
    double expectedMax = 0;
    // Each way apart, with its own peak.
    double expectedIn = 0;
    double expectedOut = 0;
    double expectedMaxIn = 0;
    double expectedMaxOut = 0;
    for (const RateStep& step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "after " << now.count() << " s");
        const std::uint64_t awake = static_cast<std::uint64_t>((step.elapsed - step.asleep).count());
        if (step.answer == Answer::Restarted) {
            received = 0;
            sent = 0;
            ++epoch;
        }
        received += kReceivedPerSecond * awake;
        sent += kSentPerSecond * awake;
        now += step.elapsed;
        if (step.answer != Answer::Failure) {
            if (!sampled || step.answer == Answer::Restarted) {
                expectedRate = expectedMax = expectedIn = expectedOut = expectedMaxIn = expectedMaxOut = 0;
            } else {
                const auto seconds = static_cast<double>((now - sampledAt).count());
                expectedIn = static_cast<double>(received - sampledIn) / seconds;
                expectedOut = static_cast<double>(sent - sampledOut) / seconds;
                expectedRate = static_cast<double>(received + sent - sampledIn - sampledOut) / seconds;
                expectedMax = std::max(expectedMax, expectedRate);
                expectedMaxIn = std::max(expectedMaxIn, expectedIn);
                expectedMaxOut = std::max(expectedMaxOut, expectedOut);
            }
            sampled = true;
            sampledIn = received;
            sampledOut = sent;
            sampledAt = now;
        }

        settings.winInt = step.interval;
        Tables tables = OneTunnel(received, sent, epoch);
        tables.statsResult = step.answer == Answer::Failure ? -1 : 0;
        tables.elapsed = step.elapsed;
        ::testing::internal::CaptureStderr();
        RunCycle(tables);
        ::testing::internal::GetCapturedStderr();

        const RateFigures& figures = state.figures[2];
        EXPECT_DOUBLE_EQ(figures.rate, expectedRate);
        EXPECT_DOUBLE_EQ(figures.maxRate, expectedMax);
        EXPECT_LE(figures.maxRate, kSteadyRate);
        EXPECT_DOUBLE_EQ(figures.inRate, expectedIn);
        EXPECT_DOUBLE_EQ(figures.outRate, expectedOut);
        EXPECT_DOUBLE_EQ(figures.maxInRate, expectedMaxIn);
        EXPECT_DOUBLE_EQ(figures.maxOutRate, expectedMaxOut);
        EXPECT_LE(figures.maxInRate, static_cast<double>(kReceivedPerSecond));
        EXPECT_LE(figures.maxOutRate, static_cast<double>(kSentPerSecond));
        // The row's facts carry the rate the row shows.
        EXPECT_DOUBLE_EQ(CopySlotFacts(LockTableTexts(), 2).rate, expectedRate);
        if (step.rateText != nullptr) {
            EXPECT_EQ(RateText(2), step.rateText);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorRateOverTime, ::testing::ValuesIn(kScenarios),
                         [](const auto& test) { return std::string(test.param.name); });

class MonitorIntervalClamp : public MonitorTest, public ::testing::WithParamInterface<LONG> {};

TEST_P(MonitorIntervalClamp, OutOfRangeIntervalIsKeptWithinOneToThirtyAndLeavesTheRateAlone)
{
    settings.winInt = GetParam();
    RunCycle(OneTunnel(1000, 0));
    // 4200 bytes in the fixture's one second between the requests.
    RunCycle(OneTunnel(4200, 1000));
    EXPECT_EQ(RateText(2), "4.10 KiB/s, Max 4.10 KiB/s");
    EXPECT_EQ(MonitorInterval(ProgramInputs(fixture::Query, fixture::Clock, RecordLaunch, fixture::Usage())),
              std::clamp(GetParam(), 1, 30));
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorIntervalClamp, ::testing::Values(0, -4, 7, 31, 1000));

struct RestartCase {
    const char* name;
    std::uint64_t before;
    std::uint64_t after;
    ULONG epochAfter;
    std::string rate;

    friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
};

const RestartCase kRestarts[] = {
    {"PassingTwoTo32GivesTheBytesMoved", 0xFFFFFF00, 0x1'0000'0100, 1, "512 B/s, Max 4.00 KiB/s"},
    {"RestartIsAFirstSighting", 5'000'000, 100, 2, "0 B/s, Max 0 B/s"},
    {"RestartLookingLikeAWrapIsAFirstSighting", 0xFFFFFF00, 0x100, 2, "0 B/s, Max 0 B/s"},
};

class MonitorRestart : public MonitorTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(MonitorRestart, TellsCountersPassing2To32FromARestart)
{
    const RestartCase& c = GetParam();
    RunCycle(OneTunnel(c.before - 4096, 0));
    RunCycle(OneTunnel(c.before, 0));
    ASSERT_EQ(RateText(2), "4.00 KiB/s, Max 4.00 KiB/s");
    EXPECT_EQ(RunCycle(OneTunnel(c.after, 0, c.epochAfter)), Sequence{"repaint"});
    EXPECT_EQ(interfaceTable[2].changed, 3);
    EXPECT_EQ(RateText(2), c.rate);
    // The next rate is a true one, and the maximum holds no figure from before a restart.
    RunCycle(OneTunnel(c.after + 1024, 0, c.epochAfter));
    EXPECT_EQ(RateText(2), c.epochAfter == 1 ? "1.00 KiB/s, Max 4.00 KiB/s" : "1.00 KiB/s, Max 1.00 KiB/s");
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorRestart, ::testing::ValuesIn(kRestarts),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MonitorTest, SecondAddressKeepsTheRateOfItsInterface)
{
    const auto twoAddresses = [](ULONG in) { return Tables{{{2, kTunnel, "tun", in, 100}}, {{2, kIpA}, {2, kIpB}}}; };
    RunCycle(twoAddresses(100));
    EXPECT_EQ(RunCycle(twoAddresses(1124)), Sequence{"repaint"});
    EXPECT_EQ(RateText(2), "1.00 KiB/s, Max 1.00 KiB/s");
    EXPECT_EQ(LineText(2), "Tunnel 10.0.0.1 MTU=1500") << "the primary address, the first listed";
    EXPECT_EQ(shownCount, 1);
}

struct ResetCase {
    const char* name;
    std::vector<int> order; // positions in address-table order
    int gone;               // the position whose address goes away for one cycle
    std::string rateOnReturn;

    friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }
};

// A slot that keeps its counters measures its first rate on return from its last sample: the
// 1000 bytes moved over the two seconds since.
const ResetCase kResets[] = {
    {"LastShownGoneBelowTheRestStartsAfresh", {2, 5}, 5, "0 B/s, Max 0 B/s"},
    {"OtherThanLastShownGoneKeepsItsCounters", {2, 5}, 2, "500 B/s, Max 500 B/s"},
    {"LastShownGoneAboveTheRestKeepsItsCounters", {5, 2}, 2, "500 B/s, Max 500 B/s"},
    {"OnlyShownGoneKeepsItsCounters", {5}, 5, "500 B/s, Max 500 B/s"},
};

class MonitorSlotReset : public MonitorTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(MonitorSlotReset, ForgetsOnlyTheLastShownSlotWhenALowerOneIsLast)
{
    const ResetCase& c = GetParam();
    const auto tables = [&](bool withGone, ULONG goneOctets) {
        Tables t;
        for (int position : c.order) {
            const ULONG octets = position == c.gone ? goneOctets : 100;
            t.links.push_back({position, kTunnel, "tun", octets, octets});
            if (withGone || position != c.gone)
                t.addresses.push_back({position, {10, 0, static_cast<BYTE>(position), 1}});
        }
        return t;
    };
    RunCycle(tables(true, 100));
    RunCycle(tables(false, 100));
    RunCycle(tables(true, 600));
    EXPECT_EQ(RateText(static_cast<std::size_t>(c.gone)), c.rateOnReturn);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorSlotReset, ::testing::ValuesIn(kResets),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
