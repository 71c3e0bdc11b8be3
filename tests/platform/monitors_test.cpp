// Which monitor a window belongs to, for the layouts people use: side by side, stacked, a
// primary monitor that is not at the desktop's origin, and a monitor unplugged since.
#include "platform/core/monitors.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Desktop coordinates: origin at the bottom left of the whole desktop, y upward.
constexpr RECTL kLeft{0, 0, 1920, 1080};
constexpr RECTL kRight{1920, 0, 3840, 1080};
constexpr RECTL kLower{0, 0, 1920, 1080};
constexpr RECTL kUpper{0, 1080, 2560, 2520};
constexpr RECTL kTallRight{1920, 0, 3360, 2560};

struct MonitorCase {
    const char* name;
    std::vector<RECTL> monitors; // the primary one first
    std::optional<RECTL> window;
    RECTL expected;
};

const MonitorCase kCases[] = {
    {"FirstStartIsOnThePrimary", {kRight, kLeft}, std::nullopt, kRight},
    {"WholyOnTheSecond", {kLeft, kRight}, RECTL{3000, 900, 3250, 1000}, kRight},
    {"MostlyOnTheSecond", {kLeft, kRight}, RECTL{1900, 500, 2150, 600}, kRight},
    {"MostlyOnThePrimary", {kLeft, kRight}, RECTL{1750, 500, 2000, 600}, kLeft},
    {"HalfAndHalfGoesToThePrimary", {kRight, kLeft}, RECTL{1820, 500, 2020, 600}, kRight},
    {"StackedUpper", {kLower, kUpper}, RECTL{100, 2400, 350, 2500}, kUpper},
    {"PrimaryNotAtTheOrigin", {kTallRight, kLeft}, RECTL{3000, 2400, 3250, 2500}, kTallRight},
    // A window saved on a monitor unplugged since goes to the nearest one that is left.
    {"UnpluggedRightOfTheOnlyOne", {kLeft}, RECTL{3000, 900, 3250, 1000}, kLeft},
    {"UnpluggedAboveGoesToTheNearest", {kLeft, kRight}, RECTL{3000, 1500, 3250, 1600}, kRight},
    {"UnpluggedLeftGoesToTheNearest", {kLeft, kRight}, RECTL{-1500, 200, -1250, 300}, kLeft},
};

class Monitors : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(Monitors, AWindowBelongsToTheMonitorHoldingMostOfIt)
{
    const MonitorCase& c = GetParam();
    const RECTL chosen = platform::ChooseMonitor(c.monitors, c.window ? &*c.window : nullptr);
    EXPECT_EQ((std::array{chosen.xLeft, chosen.yBottom, chosen.xRight, chosen.yTop}),
              (std::array{c.expected.xLeft, c.expected.yBottom, c.expected.xRight, c.expected.yTop}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Monitors, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
