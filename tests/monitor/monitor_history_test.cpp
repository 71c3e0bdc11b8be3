// What each cycle adds to a row's graph history: one sample per cycle that showed the link,
// idle ones too; none for a first sighting or a failed query; an empty history for a link
// that comes back or whose counters restarted; and the repaint that moves a shown graph on.
#include "monitor/rate_history.h"
#include "recording_frame.h"

#include "state/settings.h"

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using namespace fixture;
using namespace std::chrono_literals;

constexpr int kPosition = 2;
constexpr Ip kIp{10, 0, 0, 1};

using Counters = std::pair<std::uint64_t, std::uint64_t>;
using Samples = std::vector<std::pair<float, float>>;

struct HistoryStep {
    std::optional<Counters> counters; // none: the link is gone in this cycle
    Samples history;                  // the slot's history after the cycle, oldest first
    std::chrono::seconds elapsed = 1s;
    bool fails = false;
    ULONG epoch = 1;
};

struct HistoryScenario {
    const char* name;
    std::vector<HistoryStep> steps;

    friend void PrintTo(const HistoryScenario& c, std::ostream* os) { *os << c.name; }
};

const HistoryScenario kHistoryScenarios[] = {
    {"OneSamplePerCycleIdleOnesToo",
     {{Counters{1000, 500}, {}},
      {Counters{3000, 1500}, {{2000, 1000}}},
      {Counters{3000, 1500}, {{2000, 1000}, {0, 0}}},
      {Counters{5000, 1500}, {{2000, 1000}, {0, 0}, {1000, 0}}, 2s}}},
    {"ALinkBackAfterACycleWithoutItStartsEmpty",
     {{Counters{0, 0}, {}},
      {Counters{100, 0}, {{100, 0}}},
      {std::nullopt, {{100, 0}}},
      {Counters{300, 0}, {{100, 0}}}}},
    {"AFailedQueryAddsNothing",
     {{Counters{0, 0}, {}},
      {Counters{100, 0}, {{100, 0}}},
      {Counters{200, 0}, {{100, 0}}, 1s, true},
      {Counters{300, 0}, {{100, 0}, {100, 0}}}}},
    {"RestartedCountersStartEmpty",
     {{Counters{0, 0}, {}},
      {Counters{100, 0}, {{100, 0}}},
      {Counters{0, 0}, {}, 1s, false, 2},
      {Counters{50, 0}, {{50, 0}}, 1s, false, 2}}},
    // Each sample is one cycle's rate, whatever the interval that cycle slept.
    {"ALongerIntervalKeepsTheSamples",
     {{Counters{0, 0}, {}},
      {Counters{100, 0}, {{100, 0}}},
      {Counters{1100, 200}, {{100, 0}, {100, 20}}, 10s}}},
};

Samples History()
{
    const TableTextsLock lock = LockTableTexts();
    const HistoryMark mark = HistoryMarkOf(lock, kPosition);
    std::vector<RateSample> copied(mark.taken);
    CopySamples(lock, kPosition, 0, copied);
    Samples samples;
    for (const RateSample& s : copied)
        samples.emplace_back(s.in, s.out);
    return samples;
}

Tables TunnelTables(const HistoryStep& step)
{
    Tables tables;
    if (step.counters)
        tables = {{{kPosition, kTunnel, "tun", step.counters->first, step.counters->second, step.epoch}},
                  {{kPosition, kIp}}};
    tables.statsResult = step.fails ? -1 : 0;
    tables.elapsed = step.elapsed;
    return tables;
}

class MonitorHistory : public MonitorTest, public ::testing::WithParamInterface<HistoryScenario> {};

TEST_P(MonitorHistory, TakesOneSampleForEachCycleThatShowedTheLink)
{
    int cycle = 0;
    for (const HistoryStep& step : GetParam().steps) {
        ::testing::internal::CaptureStderr();
        RunCycle(TunnelTables(step));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(History(), step.history) << "after cycle " << ++cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorHistory, ::testing::ValuesIn(kHistoryScenarios),
                         [](const auto& test) { return std::string(test.param.name); });

// An idle link needs no repaint of its figures, but a graph on screen moves on every cycle.
TEST_F(MonitorTest, AnIdleCycleRepaintsOnlyWhileTheGraphIsShown)
{
    const HistoryStep idle{Counters{100, 100}, {}};
    RunCycle(TunnelTables(idle));
    RunCycle(TunnelTables(idle));
    EXPECT_EQ(RunCycle(TunnelTables(idle)), Sequence{});
    settings.winGraph = 1;
    EXPECT_EQ(RunCycle(TunnelTables(idle)), Sequence{"repaint"});
    EXPECT_EQ(RunCycle(TunnelTables(idle)), Sequence{"repaint"});
}

// A graph three columns wide moves on with each idle sample while a busy one or a column
// without a sample is in view, and no more once the strip shows a flat line from edge to
// edge: until the next sample that moved bytes.
TEST_F(MonitorTest, AnIdleGraphRepaintsUntilItsStripIsAFlatLine)
{
    struct Step {
        Counters counters;
        bool repaints;
        const char* what;
    };
    const Step steps[] = {
        {{0, 0}, true, "the first column"},
        {{0, 0}, true, "two columns"},
        {{0, 0}, true, "the strip full"},
        {{0, 0}, false, "a flat line lengthened"},
        {{0, 0}, false, "a flat line lengthened again"},
        {{100, 0}, true, "a sample that moved bytes"},
        {{100, 0}, true, "it moves left"},
        {{100, 0}, true, "it moves left again"},
        {{100, 0}, true, "it leaves the strip"},
        {{100, 0}, false, "a flat line again"},
        {{100, 50}, true, "bytes sent"},
    };
    settings.winGraph = 1;
    SetStripColumns(3);
    RunCycle(TunnelTables({Counters{0, 0}, {}}));
    for (const Step& step : steps)
        EXPECT_EQ(RunCycle(TunnelTables({step.counters, {}})) == Sequence{"repaint"}, step.repaints) << step.what;
}

} // namespace
