/*
 * Checks that a link's speed file, which holds megabits per second, is read as bits per second
 * capped at the 32-bit maximum, and that unknown speeds, bad text and unusable names give 0.
 */
#include "platform/net/link_speed.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

namespace fs = std::filesystem;

// A stand-in for /sys/class/net with one link directory per case.
struct FakeClassNet : TempDirTest {
    void Link(const std::string& name, const std::string& speed) const
    {
        WriteFile(Dir() / name / "speed", speed);
    }
};

TEST_F(FakeClassNet, SpeedInBitsPerSecond)
{
    struct Case {
        const char* name;
        const char* text;
        std::uint32_t bits;
    };
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    // 4294 gives 4,294,000,000, which still fits 32 bits; 4295 would give 4,295,000,000, above the
    // limit of 4,294,967,295, so it is capped.
    const Case cases[] = {
        {"eth0", "1000\n", 1'000'000'000u},
        {"ppp0", "56", 56'000'000u},
        {"eth1", "4294\n", 4'294'000'000u},
        {"eth2", "4295\n", kMax},
        {"veth0", "10000\n", kMax},
        {"wlan0", "-1\n", 0},
        {"eth3", "0\n", 0},
        {"eth4", "fast\n", 0},
        {"eth5", "", 0},
    };
    for (const Case& c : cases) {
        Link(c.name, c.text);
        EXPECT_EQ(platform::ReadLinkSpeed(Dir().string(), c.name), c.bits) << c.name;
    }
}

TEST_F(FakeClassNet, UnreadableOrForeignNamesGiveZero)
{
    // This file exists, so the 0 for eth0/ comes from refusing the name.
    Link("eth0", "100\n");
    fs::create_directories(Dir() / "nospeed");
    for (const char* name : {"missing", "nospeed", "", ".", "..", "../eth0", "eth0/"})
        EXPECT_EQ(platform::ReadLinkSpeed(Dir().string(), name), 0u) << name;
}

} // namespace
