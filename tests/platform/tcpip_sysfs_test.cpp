/*
 * Checks what is read from a link's sysfs attribute files: the speed as a 64-bit count of bits per
 * second and the device kind from the uevent text. The cases write small files below a temporary
 * directory, which is passed to the reader as the root. Missing, malformed or unknown content
 * gives 0 or Plain.
 */
#include "platform/net/link_sysfs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

namespace fs = std::filesystem;

// A stand-in for /sys/class/net with one link directory per case.
struct FakeClassNet : TempDirTest {
    void Attribute(const std::string& name, const std::string& attribute, const std::string& text) const
    {
        WriteFile(Dir() / name / attribute, text);
    }
    void Link(const std::string& name, const std::string& speed) const { Attribute(name, "speed", speed); }
};

TEST_F(FakeClassNet, SpeedInBitsPerSecond)
{
    struct Case {
        const char* name;
        const char* text;
        std::uint64_t bits;
    };
    // The file holds megabits, so values are multiplied by 1,000,000. 4294967295 is -1 written as
    // an unsigned 32-bit number and counts as unknown, while 4294967294 is taken as a real speed.
    // The largest signed 64-bit value would overflow the product and is capped at the unsigned
    // 64-bit maximum.
    const Case cases[] = {
        {"eth0", "1000\n", 1'000'000'000u},
        {"ppp0", "56", 56'000'000u},
        {"eth1", "4294\n", 4'294'000'000u},
        {"eth2", "4295\n", 4'295'000'000u},
        {"veth0", "10000\n", 10'000'000'000u},
        {"eth7", "400000\n", 400'000'000'000u},
        {"wlan0", "-1\n", 0},
        // The same unknown speed as older kernels wrote it.
        {"ppp0old", "4294967295\n", 0},
        {"eth6", "4294967294\n", 4'294'967'294'000'000u},
        {"huge", "9223372036854775807\n", std::numeric_limits<std::uint64_t>::max()},
        {"eth3", "0\n", 0},
        {"eth4", "fast\n", 0},
        {"eth5", "", 0},
    };
    for (const Case& c : cases) {
        Link(c.name, c.text);
        EXPECT_EQ(platform::ReadLinkSpeed(Dir().string(), c.name), c.bits) << c.name;
    }
}

TEST_F(FakeClassNet, DeviceTypeFromTheUevent)
{
    using platform::LinkDevice;
    struct Case {
        const char* name;
        const char* uevent;
        LinkDevice device;
    };
    // The key must start its line and the value must match up to the line's end: XDEVTYPE and
    // wlanbridge both give Plain. The last line may lack its newline.
    const Case cases[] = {
        {"wlan0", "DEVTYPE=wlan\nINTERFACE=wlan0\nIFINDEX=3\n", LinkDevice::WirelessLan},
        {"wwan0", "DEVTYPE=wwan\nINTERFACE=wwan0\nIFINDEX=4\n", LinkDevice::WirelessWan},
        {"late", "INTERFACE=late\nIFINDEX=5\nDEVTYPE=wlan", LinkDevice::WirelessLan},
        {"wg0", "DEVTYPE=wireguard\nINTERFACE=wg0\nIFINDEX=6\n", LinkDevice::Plain},
        {"eth0", "INTERFACE=eth0\nIFINDEX=2\n", LinkDevice::Plain},
        {"br0", "DEVTYPE=wlanbridge\nINTERFACE=br0\n", LinkDevice::Plain},
        {"odd", "XDEVTYPE=wlan\n", LinkDevice::Plain},
        {"empty", "", LinkDevice::Plain},
    };
    for (const Case& c : cases) {
        Attribute(c.name, "uevent", c.uevent);
        EXPECT_EQ(platform::ReadLinkDevice(Dir().string(), c.name), c.device) << c.name;
    }
    for (const char* name : {"missing", "", "..", "wlan0/"})
        EXPECT_EQ(platform::ReadLinkDevice(Dir().string(), name), LinkDevice::Plain) << name;
}

TEST_F(FakeClassNet, UnreadableOrForeignNamesGiveZero)
{
    // eth0 is readable, so the 0 for eth0/ shows that the name itself is refused.
    Link("eth0", "100\n");
    fs::create_directories(Dir() / "nospeed");
    for (const char* name : {"missing", "nospeed", "", ".", "..", "../eth0", "eth0/"})
        EXPECT_EQ(platform::ReadLinkSpeed(Dir().string(), name), 0u) << name;
}

} // namespace
